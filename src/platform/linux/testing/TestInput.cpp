/*
 * Makes pointer and keyboard input through the XTest extension and finds shown windows by title,
 * over one X connection shared by all calls. The connection is opened at first use and kept. A
 * lock guards each use of it, so calls may come from several threads, but testClick and testType
 * take the lock anew for each step, and input from another thread can fall in between.
 */
#include "platform/testing/TestInput.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/WindowSystem.h"
#include <mutex>

namespace platform {

namespace {

// A connection of its own, so that input can be made from another thread while the
// program's thread waits in a loop of its own (a scroll bar being dragged).
Display* inputDisplay() {
  // Callers hold inputLock, which also guards this pointer. When all 20 attempts fail, after about
  // a second, it stays null and the next call tries again.
  static Display* display = nullptr;
  // A display that has just started may refuse a connection for a moment.
  for (int attempt = 0; !display && attempt < 20; ++attempt) {
    display = XOpenDisplay(nullptr);
    if (!display) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return display;
}

// A thread cannot lock this twice, so testClick must not hold it while it calls the functions that
// do.
std::mutex inputLock;

// The window's title: its _NET_WM_NAME (UTF-8), else its WM_NAME.
std::string titleOf(Display* display, Window window) {
  std::string title;
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False), netName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts units of 32 bits, so 1024 reads up to 4096 bytes of title.
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data && type == utf8 && format == 8)
    title.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  if (!title.empty()) return title;
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) title = name;
  if (name) XFree(name);
  return title;
}

// Whether a mapped window below `window` (itself included), down to `depth` levels, has the title.
bool shownBelow(Display* display, Window window, const char* title, int depth) {
  XWindowAttributes attributes;
  // IsViewable needs the window and its ancestors to be mapped, so a window that exists but is not
  // shown yet does not match.
  if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
      titleOf(display, window) == title)
    return true;
  if (depth == 0) return false;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) found = shownBelow(display, children[i], title, depth - 1);
  if (children) XFree(children);
  return found;
}

}  // namespace

bool testWaitForWindow(const char* title, int timeoutMilliseconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  for (;;) {
    {
      // Held for one search and released before the sleep, so other threads can make input while
      // this one waits.
      std::lock_guard<std::mutex> hold(inputLock);
      Display* display = inputDisplay();
      if (!display) return false;
      // Top-level windows and, under a window manager, the frames' children.
      if (shownBelow(display, DefaultRootWindow(display), title, 2)) return true;
    }
    // Tested after the search, so a time-out of 0 still looks once.
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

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
  // Waits until the server has handled the request, so the pointer has been told to move before
  // the caller goes on.
  XSync(display, False);
}

void testButton(int button, bool press) {
  std::lock_guard<std::mutex> hold(inputLock);
  Display* display = inputDisplay();
  if (!display) return;
  XTestFakeButtonEvent(display, static_cast<unsigned>(button), press, CurrentTime);
  XSync(display, False);
}

// The pointer moves first because a press lands wherever the pointer is.
void testClick(int x, int y, int button) {
  testMovePointer(x, y);
  testButton(button, true);
  testButton(button, false);
}

// Takes an X keysym name such as "Return" or "Control_L"; an unknown name, or one that no key of
// the current layout carries, does nothing. A press holds the key down until a second call
// releases it.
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
      // Latin-1 characters have keysyms equal to their codes, so 'A' is simply 65. A newline has
      // no such keysym and becomes the Return key.
      KeySym sym = *c == '\n' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(*c));
      KeyCode code = XKeysymToKeycode(display, sym);
      if (!code) continue;
      // The key's plain symbol tells whether Shift is needed: the key for 'A' gives 'a' without
      // it, so Shift is held, while for 'a' the two match.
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
