#pragma once

// The one X connection of the process, shared by windows, GLX contexts and drawing.
// Internal to the platform layer: only platform sources include this header.

#include <X11/Xlib.h>

namespace platform {

// Opens the default display on first use; null when there is none.
Display* x11Display();

// Opens the default display once, without waiting for a busy server; true when it
// answers. A connection made here is the one x11Display() returns afterwards.
bool tryX11Display();

}  // namespace platform
