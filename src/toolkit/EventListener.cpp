/*
 * Splits the parameters of a window message into typed arguments and passes them to a virtual
 * operation whose bool becomes the message result, so non-zero means handled. The three button
 * flags are the only state: presses and releases set them, and mouse moves read them to choose a
 * drag operation. Horizontal and vertical scroll messages share one routine that reads the bar,
 * works out and stores the new position, and then reports it through a further virtual operation.
 */
#include "toolkit/EventListener.h"

#include <cstdio>
#include <cstdlib>

#include "platform/WindowSystem.h"
#include "toolkit/Window.h"

using namespace platform;

LResult EventListener::handleEvent(WindowHandle, unsigned message, WParam wParam, LParam lParam) {
  auto word = static_cast<std::uintptr_t>(lParam);
  // Used by the button cases only; the other cases unpack the words themselves, because some need
  // signed values.
  int x = loWord(word), y = hiWord(word);
  switch (message) {
    case WM_CREATE: return onCreate(lParam);
    case WM_MOVE: return onMove(loWord(word), hiWord(word));
    case WM_SIZE: return onSize(loWord(word), hiWord(word), static_cast<int>(wParam));
    case WM_SETFOCUS: return onSetFocus(reinterpret_cast<WindowHandle>(wParam));
    case WM_KILLFOCUS: return onKillFocus(reinterpret_cast<WindowHandle>(wParam));
    case WM_CLOSE: return onClose();
    case WM_QUIT: return onQuit();
    case WM_MOUSEACTIVATE: return onMouseActivate(wParam, loWord(word));
    // System keys share the operation of plain keys. A true result also keeps them from the
    // window's original procedure, which Window::windowProc calls only after a zero result.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return onKeyDown(static_cast<int>(wParam), lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP: return onKeyUp(static_cast<int>(wParam), lParam);
    case WM_CHAR: return onChar(static_cast<int>(wParam), loWord(word));
    // The low word is the id and the high word the notification: a wParam of 0x00010007 gives id 7
    // and notification 1.
    case WM_COMMAND: return onCommand(fromLParam<WindowHandle>(lParam), loWord(wParam), hiWord(wParam));
    case WM_TIMER: return onTimer(static_cast<int>(wParam));
    case WM_HSCROLL: return onHScroll(fromLParam<WindowHandle>(lParam), loWord(wParam), hiWord(wParam));
    case WM_VSCROLL: return onVScroll(fromLParam<WindowHandle>(lParam), loWord(wParam), hiWord(wParam));
    case WM_MOUSEMOVE: {
      // Read as signed, since the pointer can be left of or above the client area: a low word of
      // 0xFFFB is -5, not 65531.
      int mx = signedLoWord(word), my = signedHiWord(word);
      int flags = static_cast<int>(wParam);
      bool dragged = false;
      // One move gives at most one drag call. With several buttons held, left goes before middle
      // and middle before right.
      if (leftButtonDown) dragged = onLeftDrag(mx, my, flags);
      else if (middleButtonDown) dragged = onMiddleDrag(mx, my, flags);
      else if (rightButtonDown) dragged = onRightDrag(mx, my, flags);
      // Called even when a drag was handled, so both results are kept in variables first; a direct
      // || of the two calls would skip this one after a handled drag.
      bool moved = onMouseMove(mx, my, flags);
      return dragged || moved;
    }
    case WM_LBUTTONDOWN:
      // Set before the call, so that onLeftDown already sees the button as held, just as onLeftUp
      // sees it as released.
      leftButtonDown = true;
      return onLeftDown(x, y, static_cast<int>(wParam));
    case WM_LBUTTONUP:
      leftButtonDown = false;
      return onLeftUp(x, y, static_cast<int>(wParam));
    case WM_LBUTTONDBLCLK: return onLeftDoubleClick(x, y, static_cast<int>(wParam));
    case WM_RBUTTONDOWN:
      rightButtonDown = true;
      return onRightDown(x, y, static_cast<int>(wParam));
    case WM_RBUTTONUP:
      rightButtonDown = false;
      return onRightUp(x, y, static_cast<int>(wParam));
    case WM_RBUTTONDBLCLK: return onRightDoubleClick(x, y, static_cast<int>(wParam));
    case WM_MBUTTONDOWN:
      middleButtonDown = true;
      return onMiddleDown(x, y, static_cast<int>(wParam));
    case WM_MBUTTONUP:
      middleButtonDown = false;
      return onMiddleUp(x, y, static_cast<int>(wParam));
    case WM_MBUTTONDBLCLK: return onMiddleDoubleClick(x, y, static_cast<int>(wParam));
    case WM_MOUSEWHEEL:
      // The wheel distance is the signed high word of wParam, and the low word holds the key
      // flags: 0xFF88 in the high word is -120.
      return onMouseWheel(signedHiWord(static_cast<std::uintptr_t>(wParam)), signedLoWord(word), signedHiWord(word),
                          loWord(static_cast<std::uintptr_t>(wParam)));
    case WM_DROPFILES: return onDropFiles();
    // WM_PAINT ends here as well. onPaint is called by Window::handleEvent instead, which puts
    // beginPaint and endPaint around it.
    default: return 0;
  }
}

bool EventListener::onCreate(LParam) { return false; }
bool EventListener::onDropFiles() { return false; }

bool EventListener::onQuit() {
  // The object may live on the stack or inside another, so it is left to the exit.
  std::fflush(stdout);
  // Does not return, so there is no result to give. Static objects are destroyed, but locals of
  // the calling functions are not.
  std::exit(0);
}

bool EventListener::onClose() { return false; }
bool EventListener::onSize(int, int, int) { return false; }
bool EventListener::onMove(int, int) { return false; }
bool EventListener::onChar(int, int) { return false; }
bool EventListener::onKeyDown(int, LParam) { return false; }
bool EventListener::onKeyUp(int, LParam) { return false; }
bool EventListener::onLeftDown(int, int, int) { return false; }
bool EventListener::onLeftUp(int, int, int) { return false; }
bool EventListener::onLeftDoubleClick(int, int, int) { return false; }
bool EventListener::onLeftDrag(int, int, int) { return false; }
bool EventListener::onRightDown(int, int, int) { return false; }
bool EventListener::onRightUp(int, int, int) { return false; }
bool EventListener::onRightDoubleClick(int, int, int) { return false; }
bool EventListener::onRightDrag(int, int, int) { return false; }
bool EventListener::onMiddleDown(int, int, int) { return false; }
bool EventListener::onMiddleUp(int, int, int) { return false; }
bool EventListener::onMiddleDoubleClick(int, int, int) { return false; }
bool EventListener::onMiddleDrag(int, int, int) { return false; }
bool EventListener::onMouseMove(int, int, int) { return false; }
bool EventListener::onMouseWheel(int, int, int, int) { return false; }
bool EventListener::onMouseActivate(WParam, int) { return false; }
bool EventListener::onPaint(int, int, int, int) { return false; }
bool EventListener::onSetFocus(WindowHandle) { return false; }
bool EventListener::onKillFocus(WindowHandle) { return false; }
bool EventListener::onTimer(int) { return false; }
// The position from the message is ignored because it has only 16 bits; scrollRequest reads the
// full value from the bar.
bool EventListener::onHScroll(WindowHandle scrollBar, int request, int) { return scrollRequest(scrollBar, request, false); }
bool EventListener::onVScroll(WindowHandle scrollBar, int request, int) { return scrollRequest(scrollBar, request, true); }
bool EventListener::onScrollTrack(int) { return false; }
bool EventListener::onControlScrollTrack(WinObject*, int) { return false; }
bool EventListener::onScroll(int) { return false; }
bool EventListener::onControlScroll(WinObject*, int) { return false; }
bool EventListener::onHScrollTrack(int) { return false; }
bool EventListener::onVScrollTrack(int) { return false; }
bool EventListener::onHScrollPos(int) { return false; }
bool EventListener::onVScrollPos(int) { return false; }
bool EventListener::onCommand(WindowHandle, int, int) { return false; }

// Reads the bar, works out where the request leads, limits that to the range, stores it and
// reports it. A thumb drag in progress takes a shorter way: its track position is stored and
// reported without the limits.
bool EventListener::scrollRequest(WindowHandle scrollBar, int request, bool vertical) {
  // The property is the one Window::create sets. If it is zero, control stays null and is passed
  // on as null to the onControl operations.
  Window* control = scrollBar ? reinterpret_cast<Window*>(getProp(scrollBar, "WindowPointer")) : nullptr;
  // Without a bar window the request is about a window's own bar, which is not read here.
  ScrollInfo info;
  info.mask = SIF_ALL;
  if (scrollBar) getScrollInfo(scrollBar, SB_CTL, info);
  // A range may run backwards. With minimum 10, maximum 0 and position 4 the direction is -1, so
  // SB_LINEUP gives 5, still a step toward the minimum.
  int direction = info.maximum >= info.minimum ? 1 : -1;
  int page = static_cast<int>(info.page);
  int position = info.position;
  switch (request) {
    case SB_LINEUP: position = info.position - direction; break;
    case SB_LINEDOWN: position = info.position + direction; break;
    case SB_PAGEUP: position = info.position - page * direction; break;
    case SB_PAGEDOWN: position = info.position + page * direction; break;
    case SB_THUMBPOSITION: position = info.trackPosition; break;
    // Other requests, such as the end of scrolling, keep the position but are still stored and
    // reported below.
    default: break;
  }
  if (info.maximum >= info.minimum) {
    // Printed before the limit is applied: in a range of 0 to 20, a line down from 20 prints 21
    // and 20, and the position goes back to 20.
    if (position > info.maximum) std::printf("Max Data: %d\t%d\n", position, info.maximum);
    if (position < info.minimum) position = info.minimum;
    if (position > info.maximum) position = info.maximum;
  } else {
    if (position < info.maximum) position = info.maximum;
    if (position > info.minimum) position = info.minimum;
  }
  // Compared as EventListener pointers, the type of this, so that both sides name the same base
  // part of the object. It holds when Window::windowProc has handed the message to the bar itself.
  bool self = control && static_cast<EventListener*>(control) == this;
  WinObject* controlObject = control;
  if (request == SB_THUMBTRACK) {
    if (!scrollBar) return vertical ? onVScrollTrack(info.trackPosition) : onHScrollTrack(info.trackPosition);
    setScrollPos(scrollBar, SB_CTL, info.trackPosition, true);
    return self ? onScrollTrack(info.trackPosition) : onControlScrollTrack(controlObject, info.trackPosition);
  }
  if (!scrollBar) return vertical ? onVScrollPos(position) : onHScrollPos(position);
  ScrollInfo update;
  update.mask = SIF_POS;
  update.position = position;
  // The mask limits the change to the position; range and page stay as they are.
  setScrollInfo(scrollBar, SB_CTL, update, true);
  return self ? onScroll(position) : onControlScroll(controlObject, position);
}
