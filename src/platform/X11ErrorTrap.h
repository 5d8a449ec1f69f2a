#pragma once

// Internal to the platform layer: X error handling for the GL code.

#include <X11/Xlib.h>

namespace platform {

// The shared display (platform/X11Display.h) with the X error handler that records
// errors (platform/LayerError.h) installed; null when there is no display.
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
