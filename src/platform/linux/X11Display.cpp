#include "platform/linux/X11Display.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform {

namespace {

Display* shared = nullptr;
bool opened = false;  // an attempt with retries was made, or a connection was kept

}  // namespace

Display* x11Display() {
  if (opened) return shared;
  opened = true;
  XInitThreads();
  shared = XOpenDisplay(nullptr);
  // A busy server (several programs connecting at once) may refuse a connection for a
  // moment; a display that is not there at all is given up quickly.
  for (int attempt = 0; !shared && attempt < 20 && std::getenv("DISPLAY"); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    shared = XOpenDisplay(nullptr);
  }
  return shared;
}

bool tryX11Display() {
  if (shared) return true;
  if (opened) return false;
  XInitThreads();
  // Kept on success: closing the only connection to a server makes it reset, and the
  // next connection would wait for that.
  shared = XOpenDisplay(nullptr);
  opened = shared != nullptr;
  return opened;
}

}  // namespace platform
