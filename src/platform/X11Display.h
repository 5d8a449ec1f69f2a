#pragma once

// The one X connection of the process, shared by windows, GLX contexts and drawing.
// Internal to the platform layer: only platform sources include this header.

#include <X11/Xlib.h>

namespace platform {

// Opens the default display on first use; null when there is none.
Display* x11Display();

}  // namespace platform
