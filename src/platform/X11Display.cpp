#include "platform/X11Display.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform {

Display* x11Display() {
  static Display* display = [] {
    XInitThreads();
    Display* opened = XOpenDisplay(nullptr);
    // A busy server (several programs connecting at once) may refuse a connection for a
    // moment; a display that is not there at all is given up quickly.
    for (int attempt = 0; !opened && attempt < 20 && std::getenv("DISPLAY"); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      opened = XOpenDisplay(nullptr);
    }
    return opened;
  }();
  return display;
}

}  // namespace platform
