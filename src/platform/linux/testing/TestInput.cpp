#include "platform/testing/TestInput.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

#include "platform/WindowSystem.h"
#include <mutex>

namespace platform {

namespace {

// A connection of its own, so that input can be made from another thread while the
// program's thread waits in a loop of its own (a scroll bar being dragged).
Display* inputDisplay() {
  static Display* display = nullptr;
  // A display that has just started may refuse a connection for a moment.
  for (int attempt = 0; !display && attempt < 20; ++attempt) {
    display = XOpenDisplay(nullptr);
    if (!display) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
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

void testType(const char* text) {
  if (!text) return;
  for (const char* c = text; *c; ++c) {
    {
      std::lock_guard<std::mutex> hold(inputLock);
      Display* display = inputDisplay();
      if (!display) return;
      KeySym sym = *c == '\n' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(*c));
      KeyCode code = XKeysymToKeycode(display, sym);
      if (!code) continue;
      bool shift = XkbKeycodeToKeysym(display, code, 0, 0) != sym;
      KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
      if (shift) XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
      XTestFakeKeyEvent(display, code, True, CurrentTime);
      XTestFakeKeyEvent(display, code, False, CurrentTime);
      if (shift) XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
      XSync(display, False);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace platform
