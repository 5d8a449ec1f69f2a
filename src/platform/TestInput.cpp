#include "platform/TestInput.h"

#include <X11/extensions/XTest.h>

#include "platform/WindowSystem.h"
#include "platform/X11Display.h"

namespace platform {

bool testInputAvailable() {
  Display* display = x11Display();
  if (!display) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  return XTestQueryExtension(display, &event, &error, &major, &minor);
}

void testMovePointer(int x, int y) {
  Display* display = x11Display();
  if (!display) return;
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  XSync(display, False);
}

void testButton(int button, bool press) {
  Display* display = x11Display();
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
  Display* display = x11Display();
  if (!display || !keyName) return;
  KeySym sym = XStringToKeysym(keyName);
  if (sym == NoSymbol) return;
  KeyCode code = XKeysymToKeycode(display, sym);
  if (!code) return;
  XTestFakeKeyEvent(display, code, press, CurrentTime);
  XSync(display, False);
}

}  // namespace platform
