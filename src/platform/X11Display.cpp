#include "platform/X11Display.h"

#include <X11/Xlib.h>

namespace platform {

Display* x11Display() {
  static Display* display = [] {
    XInitThreads();
    return XOpenDisplay(nullptr);
  }();
  return display;
}

}  // namespace platform
