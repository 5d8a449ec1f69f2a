#pragma once

// Internal to the platform layer: X error handling.

#include <X11/Xlib.h>

namespace platform {

// The one X error handler of the process: it records each error of the shared display
// (platform/LayerError.h) instead of ending the program, and hands errors of other
// connections (GTK opens its own) to the handler that was there before. Windows,
// drawing, GL code and GTK's start all install this one.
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
