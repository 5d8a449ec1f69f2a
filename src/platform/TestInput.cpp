#include "platform/TestInput.h"

#include <X11/extensions/XTest.h>

#include "platform/WindowSystem.h"
#include <mutex>

namespace platform {

namespace {

// A connection of its own, so that input can be made from another thread while the
// program's thread waits in a loop of its own (a scroll bar being dragged).
Display* inputDisplay() {
  static Display* display = [] {
    XInitThreads();
    return XOpenDisplay(nullptr);
  }();
  return display;
}

std::mutex inputLock;

}  // namespace

bool testInputAvailable() {
  std::lock_guard<std::mutex> hold(inputLock);
  Display* display = inputDisplay();
  if (!display) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  return XTestQueryExtension(display, &event, &error, &major, &minor);
}

void testMovePointer(int x, int y) {
  std::lock_guard<std::mutex> hold(inputLock);
  Display* display = inputDisplay();
  if (!display) return;
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  XSync(display, False);
}

void testButton(int button, bool press) {
  std::lock_guard<std::mutex> hold(inputLock);
  Display* display = inputDisplay();
  if (!display) return;
  XTestFakeButtonEvent(display, static_cast<unsigned>(button), press, CurrentTime);
  XSync(display, False);
}

void testClick(int x, int y, int button) {
  testMovePointer(x, y);
  testButton(button, true);
  testButton(button, false);
}

void testKey(const char* keyName, bool press) {
  std::lock_guard<std::mutex> hold(inputLock);
  Display* display = inputDisplay();
  if (!display || !keyName) return;
  KeySym sym = XStringToKeysym(keyName);
  if (sym == NoSymbol) return;
  KeyCode code = XKeysymToKeycode(display, sym);
  if (!code) return;
  XTestFakeKeyEvent(display, code, press, CurrentTime);
  XSync(display, False);
}

}  // namespace platform
