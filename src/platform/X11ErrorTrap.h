#pragma once

// Internal to the platform layer: X error handling.

#include <X11/Xlib.h>

namespace platform {

// The one X error handler of the process: it records each error (platform/LayerError.h)
// instead of ending the program. Windows, drawing and GL code all install this one.
void installX11ErrorHandler(Display* display);

// The shared display (platform/X11Display.h) with that handler installed; null when
// there is no display.
Display* glDisplay();

// Notices X errors caused by the requests made during its lifetime: failed() waits for
// the server's answers and tells whether any error came back since construction.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  bool failed();

 private:
  Display* display;
  unsigned long errorsBefore;
};

}  // namespace platform
