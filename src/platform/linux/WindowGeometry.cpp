// Where windows are and how big: rectangles, placement, moving, showing and enabling.
#include "platform/WindowSystem.h"
#include <X11/Xatom.h>
#include <X11/XKBlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/LastError.h"
#include "platform/linux/WindowSystemInternal.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/X11ErrorTrap.h"
#include "platform/linux/X11Window.h"

namespace platform {

using namespace detail;

// Answers from the size layoutClient last stored, without asking the X server. The corner is (0,
// 0) because client coordinates start there.
bool getClientRect(WindowHandle window, Rect& rect) {
  WindowRecord* record = findWindow(window);
  if (!record) return false;
  rect = {0, 0, record->clientWidth, record->clientHeight};
  return true;
}

// The position comes from the server in root coordinates, since a child's stored rectangle is
// relative to its parent's client window. The size comes from the record.
bool getWindowRect(WindowHandle window, Rect& rect) {
  WindowRecord* record = findWindow(window);
  if (!record) return false;
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(S().display, record->frame, S().root, 0, 0, &x, &y, &child);
  rect = {x, y, x + record->outer.width(), y + record->outer.height()};
  return true;
}

// Grows a client rectangle to the outer one by running nonClientInsets on a throwaway record. A
// child with a border and a client edge has insets of 3, so {0, 0, 100, 50} becomes {-3, -3, 103,
// 53}.
void adjustWindowRectEx(Rect& rect, std::uint32_t style, bool hasMenu, std::uint32_t exStyle) {
  WindowRecord probe;
  probe.style = style;
  probe.exStyle = exStyle;
  // The inset calculation only tests the menu for null, so this made-up handle is never looked up.
  probe.menu = hasMenu ? reinterpret_cast<MenuHandle>(1) : nullptr;
  Insets insets = nonClientInsets(probe);
  rect.left -= insets.left;
  rect.top -= insets.top;
  rect.right += insets.right;
  rect.bottom += insets.bottom;
}

// Gives the stored outer rectangle, which for a child is relative to its parent, unlike
// getWindowRect.
bool getWindowPlacement(WindowHandle window, Rect& rect) {
  WindowRecord* record = findWindow(window);
  if (!record) return false;
  rect = record->outer;
  return true;
}

// An unknown window leaves the point unchanged, so the caller can't tell that case from a client
// area at the screen's corner.
Point clientToScreen(WindowHandle window, Point point) {
  WindowRecord* record = findWindow(window);
  if (!record) return point;
  Point origin = clientOrigin(*record);
  return {origin.x + point.x, origin.y + point.y};
}

namespace detail {

void setSizeHints(WindowRecord& record) {
  XSizeHints hints{};
  // These flags mark position and size as the user's choice, which window managers tend to respect
  // more than a program's own.
  hints.flags = USPosition | USSize;
  hints.x = record.outer.left;
  hints.y = record.outer.top;
  hints.width = std::max(1, record.outer.width());
  hints.height = std::max(1, record.outer.height());
  // With both minimums at zero PMinSize stays off and the window manager gets no lower limit.
  // Otherwise the insets are added, because the hint is about the frame and the minimum about the
  // client area.
  if (record.minClientWidth > 0 || record.minClientHeight > 0) {
    Insets insets = nonClientInsets(record);
    hints.flags |= PMinSize;
    hints.min_width = std::max(1, record.minClientWidth + insets.left + insets.right);
    hints.min_height = std::max(1, record.minClientHeight + insets.top + insets.bottom);
  }
  XSetWMNormalHints(S().display, record.frame, &hints);
}

}  // namespace detail

void setMinimumClientSize(WindowHandle window, int width, int height) {
  WindowRecord* record = findWindow(window);
  // Children are skipped because the window manager handles only top-level windows. The call
  // changes the hints, not the current size.
  if (!record || record->parent) return;
  record->minClientWidth = std::max(0, width);
  record->minClientHeight = std::max(0, height);
  setSizeHints(*record);
}

bool setFullscreen(WindowHandle window, bool on) {
  WindowRecord* record = findWindow(window);
  if (!record || record->parent) return false;
  // A second "on" must stop here, or the screen-sized rectangle would be saved as the one to go
  // back to.
  if (record->fullscreen == on) return true;
  State& s = S();
  // The desktop's window manager is asked; without one the window covers the screen itself.
  Atom wmState = XInternAtom(s.display, "_NET_WM_STATE", False);
  Atom full = XInternAtom(s.display, "_NET_WM_STATE_FULLSCREEN", False);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = record->frame;
  event.xclient.message_type = wmState;
  event.xclient.format = 32;
  // In the _NET_WM_STATE message 1 adds the state and 0 removes it. The second value names the
  // state, and the 1 in the fourth says that an ordinary application asks.
  event.xclient.data.l[0] = on ? 1 : 0;
  event.xclient.data.l[1] = static_cast<long>(full);
  event.xclient.data.l[3] = 1;
  // The request goes to the root window with the substructure masks because that is where a window
  // manager listens.
  XSendEvent(s.display, s.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  if (on) {
    // Saved before moveWindow, which overwrites `outer` with the screen's rectangle.
    record->beforeFullscreen = record->outer;
    record->fullscreen = true;
    moveWindow(window, 0, 0, DisplayWidth(s.display, s.screen), DisplayHeight(s.display, s.screen), true);
  } else {
    record->fullscreen = false;
    Rect r = record->beforeFullscreen;
    moveWindow(window, r.left, r.top, r.width(), r.height(), true);
  }
  XFlush(s.display);
  return true;
}

bool isFullscreen(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record && record->fullscreen;
}

// Stores the new rectangle, moves the frame, lays out the client window, and only then sends
// WM_MOVE and WM_SIZE, so handlers already see the new sizes. A message goes out only for what
// changed.
bool moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint) {
  WindowRecord* record = findWindow(window);
  if (!record) return false;
  width = std::max(0, width);
  height = std::max(0, height);
  // Both comparisons need the old rectangle, so they come before the assignment.
  bool moved = record->outer.left != x || record->outer.top != y;
  bool sized = record->outer.width() != width || record->outer.height() != height;
  record->outer = {x, y, x + width, y + height};
  // X rejects windows of zero size, so the server gets at least 1 by 1 while the record keeps the
  // true zero.
  XMoveResizeWindow(S().display, record->frame, x, y, std::max(1, width), std::max(1, height));
  if (!record->parent) setSizeHints(*record);
  layoutClient(*record);
  Insets insets = nonClientInsets(*record);
  if (moved) sendMessage(window, WM_MOVE, 0, makeLParam(x + insets.left, y + insets.top));
  // The WM_MOVE handler may have destroyed the window, so the old pointer can't be relied on.
  record = findWindow(window);
  if (!record) return true;
  if (sized) sendMessage(window, WM_SIZE, 0, makeLParam(record->clientWidth, record->clientHeight));
  if (repaint && findWindow(window)) {
    invalidateRect(window, nullptr, true);
    paintNonClient(*findWindow(window));
  }
  return true;
}

// The result tells whether the window was visible before the call, not whether the call worked:
// showing a hidden window returns false.
bool showWindow(WindowHandle window, int command) {
  WindowRecord* record = findWindow(window);
  if (!record) return false;
  bool wasVisible = record->style & WS_VISIBLE;
  State& s = S();
  if (command == SW_HIDE) {
    if (!wasVisible) return false;
    record->style &= ~WS_VISIBLE;
    XUnmapWindow(s.display, record->frame);
    sendMessage(window, WM_SHOWWINDOW, 0, 0);
    // Focus on the window or on something inside it is dropped, without a WM_KILLFOCUS.
    if (s.focus && topLevelOf(s.focus) == window) s.focus = nullptr;
    return true;
  }
  if (wasVisible) return true;
  record->style |= WS_VISIBLE;
  sendMessage(window, WM_SHOWWINDOW, 1, 0);
  record = findWindow(window);
  if (!record) return false;
  XMapWindow(s.display, record->frame);
  if (!record->parent) {
    // Keep the requested position even without a window manager placing it.
    XMoveWindow(s.display, record->frame, record->outer.left, record->outer.top);
    // A newly shown top-level window takes the focus only when no visible window has it, and not
    // for SW_SHOWNA.
    if (command != SW_SHOWNA && (!s.focus || !isVisibleOnScreen(*findWindow(s.focus)))) setFocus(window);
  }
  invalidateRect(window, nullptr, true);
  XFlush(s.display);
  return false;
}

bool isWindowVisible(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record && isVisibleOnScreen(*record);
}

bool enableWindow(WindowHandle window, bool enable) {
  WindowRecord* record = findWindow(window);
  if (!record) return false;
  bool wasDisabled = record->style & WS_DISABLED;
  if (enable) record->style &= ~WS_DISABLED;
  else record->style |= WS_DISABLED;
  // Equality means a real change: it was disabled and is being enabled, or the reverse. Repeating
  // the current state sends no WM_ENABLE.
  if (wasDisabled == enable) {
    // A window being disabled gives up the mouse before it hears of the change.
    if (!enable && S().capture == window) releaseCapture();
    sendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
  }
  return wasDisabled;
}

// Looks at the window's own style only; a disabled parent makes no difference here.
bool isWindowEnabled(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record && !(record->style & WS_DISABLED);
}

}  // namespace platform
