/*
 * Wraps the system scroll bar control and converts between the last reachable position, which
 * callers use, and the control's own maximum, which also covers the page. Range, page and position
 * live in the control and are read back when needed. User actions arrive through EventListener's
 * scroll handling at onScrollTrack and onScroll, which pass them to the callbacks.
 */
#include "toolkit/ScrollBar.h"

#include "platform/WindowSystem.h"

using namespace platform;

ScrollBar::ScrollBar() = default;
// Done here while the overrides of this class still apply; the call in ~Window then finds no
// window.
ScrollBar::~ScrollBar() { destroyWindow(); }

void ScrollBar::create(Window* parentWindow, int x, int y, int width, int height, int minimum, int lastPosition,
                       int startPosition, int page, bool vertical) {
  // Assigned rather than added, so the clipping bits from setClassDefaults are dropped.
  style = vertical ? SBS_VERT : SBS_HORZ;
  exStyle &= ~WS_EX_CLIENTEDGE;
  classDescription.classStyle &= ~CS_OWNDC;
  Window::create(parentWindow, x, y, width, height, true, "scrollbar", true);
  setRange(minimum, lastPosition);
  setPage(page);
  // Repeated because setRange builds the maximum from the current page. For 0 to 100 with page 10,
  // a bar that starts with page 0 first gets maximum 99 and now 109.
  setRange(minimum, lastPosition);
  setPosition(startPosition == INT_MIN ? minimum : startPosition);
  // Callbacks set before create are lost here; set them afterwards.
  trackPlain = scrollPlain = nullptr;
  trackMember = scrollMember = nullptr;
}

void ScrollBar::setRange(int minimum, int lastPosition) {
  ScrollInfo info;
  info.mask = SIF_PAGE;
  getScrollInfo(window, SB_CTL, info);
  ScrollInfo range;
  range.mask = SIF_RANGE;
  range.minimum = minimum;
  range.maximum = static_cast<int>(info.page) + lastPosition - 1;
  setScrollInfo(window, SB_CTL, range, true);
}

void ScrollBar::setLast(int lastPosition) {
  ScrollInfo info;
  info.mask = SIF_RANGE;
  getScrollInfo(window, SB_CTL, info);
  setRange(info.minimum, lastPosition);
}

int ScrollBar::last() {
  ScrollInfo info;
  info.mask = SIF_RANGE | SIF_PAGE;
  getScrollInfo(window, SB_CTL, info);
  return info.maximum - static_cast<int>(info.page) + 1;
}

// Leaves the maximum alone, so last() shifts: with maximum 109, going from page 10 to 20 turns 100
// into 90. Call setRange afterwards to keep the old last position.
void ScrollBar::setPage(int page) {
  ScrollInfo info;
  info.mask = SIF_PAGE;
  info.page = static_cast<unsigned>(page < 0 ? 0 : page);
  setScrollInfo(window, SB_CTL, info, true);
}

void ScrollBar::setPosition(int newPosition) {
  ScrollInfo info;
  info.mask = SIF_POS;
  info.position = newPosition;
  setScrollInfo(window, SB_CTL, info, true);
}

int ScrollBar::position() {
  ScrollInfo info;
  info.mask = SIF_POS;
  getScrollInfo(window, SB_CTL, info);
  return info.position;
}

bool ScrollBar::onScrollTrack(int value) {
  // A plain function wins over a member function; the two are never both called.
  if (trackPlain) {
    trackPlain(value);
    return true;
  }
  if (trackMember) {
    trackMember(value);
    return true;
  }
  return false;
}

bool ScrollBar::onScroll(int value) {
  if (scrollPlain) {
    scrollPlain(value);
    return true;
  }
  if (scrollMember) {
    scrollMember(value);
    return true;
  }
  return false;
}

LResult ScrollBar::windowProc(WindowHandle handle, unsigned message, WParam wParam, LParam lParam) {
  if (message == WM_PAINT) return callWindowProc(oldWindowProc, handle, message, wParam, lParam);
  return Window::windowProc(handle, message, wParam, lParam);
}

LResult ScrollBar::handleEvent(WindowHandle handle, unsigned message, WParam wParam, LParam lParam) {
  // The bar paints and tracks the mouse itself.
  if (message == WM_PAINT || message == WM_LBUTTONDOWN) {
    callWindowProc(oldWindowProc, handle, message, wParam, lParam);
    // Non-zero, so that Window::windowProc does not pass the message to the original procedure a
    // second time.
    return 1;
  }
  return Window::handleEvent(handle, message, wParam, lParam);
}
