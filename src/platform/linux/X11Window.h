#pragma once

// The X windows behind a window handle, for platform code that puts windows of its own
// inside one (an OpenGL child window). Internal to the platform layer: only platform
// sources include this header.

#include <X11/Xlib.h>

#include "platform/WindowTypes.h"

namespace platform {

// The X window of the client area (the parent for child X windows); 0 for no window.
::Window x11ClientWindow(WindowHandle window);

// Makes events of an X window placed at the client area's origin count as the owner's:
// exposures repaint the owner, and pointer and key events the child selects arrive as the
// owner's messages. (Events the child does not select reach the client window anyway.)
void x11AdoptChildWindow(WindowHandle owner, ::Window child);
void x11ForgetChildWindow(::Window child);

}  // namespace platform
