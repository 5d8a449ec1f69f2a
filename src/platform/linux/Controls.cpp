// The three built-in control classes: "Button", "scrollbar" and "static".

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/Drawing.h"
#include "platform/WindowSystem.h"
#include "platform/linux/WindowSystemInternal.h"

namespace platform {

using namespace detail;

namespace {

// The coordinates are signed because a captured pointer may be left of or above the window, where
// they are negative.
bool inside(const WindowRecord& record, LParam lParam) {
  int x = signedLoWord(static_cast<std::uintptr_t>(lParam)), y = signedHiWord(static_cast<std::uintptr_t>(lParam));
  return x >= 0 && y >= 0 && x < record.clientWidth && y < record.clientHeight;
}

// Two crossing bars fill all but the corners, and a full circle in each corner rounds it off. For
// a 40 by 20 rectangle with radius 5, the bars are 30 by 20 and 40 by 10.
void fillRounded(Drawable d, const Rect& r, int radius, ColorRef colour) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  // Half the shorter side is the most that fits; at that radius the ends become half circles.
  radius = std::min({radius, r.width() / 2, r.height() / 2});
  fillSolid(d, {r.left + radius, r.top, r.right - radius, r.bottom}, colour);
  fillSolid(d, {r.left, r.top + radius, r.right, r.bottom - radius}, colour);
  if (radius <= 0) return;
  GC gc = XCreateGC(S().display, d, 0, nullptr);
  XSetForeground(S().display, gc, pixelOf(colour));
  unsigned diameter = static_cast<unsigned>(2 * radius);
  // X measures angles in 64ths of a degree, so this is a whole circle.
  XFillArc(S().display, d, gc, r.left, r.top, diameter, diameter, 0, 360 * 64);
  XFillArc(S().display, d, gc, r.right - 2 * radius, r.top, diameter, diameter, 0, 360 * 64);
  XFillArc(S().display, d, gc, r.left, r.bottom - 2 * radius, diameter, diameter, 0, 360 * 64);
  XFillArc(S().display, d, gc, r.right - 2 * radius, r.bottom - 2 * radius, diameter, diameter, 0, 360 * 64);
  XFreeGC(S().display, gc);
}

// ---- push button ----

void paintPushButton(WindowRecord& record, DCHandle dc) {
  DCRecord* context = findDC(dc);
  if (!context) return;
  Drawable d = context->drawable;
  Rect all{0, 0, record.clientWidth, record.clientHeight};
  bool pushed = record.buttonState & BST_PUSHED;
  bool enabled = !(record.style & WS_DISABLED);
  fillSolid(d, all, theme::face);
  fillRounded(d, all, 5, theme::border);
  // One pixel smaller on each side than the fill before it, which leaves that fill visible as the
  // border.
  fillRounded(d, {1, 1, all.right - 1, all.bottom - 1}, 4, pushed ? rgb(214, 209, 205) : rgb(246, 245, 244));
  XftFont* font = uiFont();
  int width = textWidth(font, record.text);
  // Centres the font's height, not the letters at hand: with height 30, ascent 12 and descent 4
  // the baseline is 19, with 7 pixels free above and below.
  int baseline = (record.clientHeight + font->ascent - font->descent) / 2;
  drawUiText(d, font, (record.clientWidth - width) / 2, baseline, record.text,
             enabled ? theme::text : theme::greyText);
}

// ---- scroll bar ----

enum Part { NoPart = 0, ArrowBack = 1, PageBack = 2, Thumb = 3, PageForward = 4, ArrowForward = 5 };

// Pixel measures along the bar's long side, counted from its top or left end. Painting, hit
// testing and dragging all take them from geometry(), so they agree on where the thumb is.
struct ScrollGeometry {
  bool vertical = false;
  int length = 0;
  int thickness = 0;
  int arrow = 0;
  int troughStart = 0;
  int troughLength = 0;
  int thumbStart = 0;
  int thumbLength = 0;
  int span = 0;  // positions the thumb can take, less one
};

// The highest position the thumb can give, where the last page just ends at the maximum: for 0 to
// 99 with a page of 10 it is 90. A page of 0 or 1 reaches the maximum itself.
int lastReachable(const ScrollState& s) {
  int page = static_cast<int>(s.page);
  return std::max(s.minimum, s.maximum - std::max(page - 1, 0));
}

ScrollGeometry geometry(const WindowRecord& record) {
  ScrollGeometry g;
  const ScrollState& s = record.scroll;
  g.vertical = record.style & SBS_VERT;
  g.length = g.vertical ? record.clientHeight : record.clientWidth;
  g.thickness = g.vertical ? record.clientWidth : record.clientHeight;
  // Arrows are square until the bar gets too short for two of them; then they share it. A bar 20
  // long and 16 thick has two arrows of 10 and no trough.
  g.arrow = std::min(g.thickness, g.length / 2);
  g.troughStart = g.arrow;
  g.troughLength = std::max(0, g.length - 2 * g.arrow);
  // Both ends count, so 0 to 99 is 100 positions. With an empty range the thumb has length 0,
  // which partAt and paintScrollBar take as no thumb.
  int range = s.maximum - s.minimum + 1;
  if (range <= 0) {
    g.thumbLength = 0;
    return g;
  }
  int minimumThumb = std::min(std::max(8, g.thickness), g.troughLength);
  // The thumb takes the page's share of the trough, but stays big enough to grab: a trough of 200,
  // 100 positions and a page of 25 give 50. The product is formed in 64 bits because large ranges
  // would overflow an int.
  if (s.page > 0)
    g.thumbLength = std::max(minimumThumb, static_cast<int>(static_cast<long long>(g.troughLength) * std::min<long long>(s.page, range) / range));
  else
    g.thumbLength = minimumThumb;
  g.thumbLength = std::min(g.thumbLength, g.troughLength);
  g.span = lastReachable(s) - s.minimum;
  // During a drag the thumb follows the pointer, even if the owner hasn't changed the position
  // yet.
  int shown = s.tracking ? s.trackPosition : s.position;
  int available = g.troughLength - g.thumbLength;
  g.thumbStart = g.troughStart;
  // The thumb's free way is spread over the span. With range 0 to 99, page 25, trough 200 and
  // thumb 50, position 30 lies 30 * 150 / 75 = 60 pixels into the trough.
  if (g.span > 0 && available > 0)
    g.thumbStart += static_cast<int>(static_cast<long long>(shown - s.minimum) * available / g.span);
  return g;
}

// Only the place along the bar counts, so a pointer that slips off sideways is still on the same
// part.
Part partAt(const WindowRecord& record, int x, int y) {
  ScrollGeometry g = geometry(record);
  int along = g.vertical ? y : x;
  if (along < 0 || along >= g.length) return NoPart;
  if (along < g.arrow) return ArrowBack;
  if (along >= g.length - g.arrow) return ArrowForward;
  // Without a thumb the trough has no before and after, so a click there does nothing.
  if (g.thumbLength <= 0) return NoPart;
  if (along < g.thumbStart) return PageBack;
  if (along >= g.thumbStart + g.thumbLength) return PageForward;
  return Thumb;
}

// A triangle with its tip up or left for back, down or right otherwise. With size 4 the base lies
// 2 pixels to one side of the centre and the tip 2 to the other.
void drawArrow(Drawable d, const Rect& box, bool vertical, bool back, ColorRef colour) {
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  int size = std::max(2, std::min(box.width(), box.height()) / 4);
  XPoint points[3];
  if (vertical) {
    int dir = back ? -1 : 1;
    points[0] = {static_cast<short>(cx - size), static_cast<short>(cy - dir * size / 2)};
    points[1] = {static_cast<short>(cx + size), static_cast<short>(cy - dir * size / 2)};
    points[2] = {static_cast<short>(cx), static_cast<short>(cy + dir * (size - size / 2))};
  } else {
    int dir = back ? -1 : 1;
    points[0] = {static_cast<short>(cx - dir * size / 2), static_cast<short>(cy - size)};
    points[1] = {static_cast<short>(cx - dir * size / 2), static_cast<short>(cy + size)};
    points[2] = {static_cast<short>(cx + dir * (size - size / 2)), static_cast<short>(cy)};
  }
  GC gc = XCreateGC(S().display, d, 0, nullptr);
  XSetForeground(S().display, gc, pixelOf(colour));
  XFillPolygon(S().display, d, gc, points, 3, Convex, CoordModeOrigin);
  XFreeGC(S().display, gc);
}

void paintScrollBar(WindowRecord& record, DCHandle dc) {
  DCRecord* context = findDC(dc);
  if (!context) return;
  Drawable d = context->drawable;
  ScrollGeometry g = geometry(record);
  const ScrollState& s = record.scroll;
  Rect all{0, 0, record.clientWidth, record.clientHeight};
  fillSolid(d, all, theme::trough);
  // Turns a stretch along the bar into a rectangle across its whole thickness, for either
  // direction.
  auto box = [&](int from, int to) {
    return g.vertical ? Rect{0, from, record.clientWidth, to} : Rect{from, 0, to, record.clientHeight};
  };
  // A bar with an empty range looks disabled too.
  bool enabled = !(record.style & WS_DISABLED) && s.maximum >= s.minimum;
  Rect back = box(0, g.arrow), forward = box(g.length - g.arrow, g.length);
  bool pressed = s.pressedPart;
  fillSolid(d, back, pressed && s.pressedPart == ArrowBack ? rgb(214, 209, 205) : theme::face);
  fillSolid(d, forward, pressed && s.pressedPart == ArrowForward ? rgb(214, 209, 205) : theme::face);
  drawArrow(d, back, g.vertical, true, enabled ? theme::arrow : theme::greyText);
  drawArrow(d, forward, g.vertical, false, enabled ? theme::arrow : theme::greyText);
  // A thin line between the bar and its neighbours.
  if (g.vertical) lineSolid(d, 0, 0, 0, record.clientHeight, theme::border);
  else lineSolid(d, 0, 0, record.clientWidth, 0, theme::border);
  if (enabled && g.thumbLength > 0) {
    Rect thumb = box(g.thumbStart, g.thumbStart + g.thumbLength);
    // The far side gives up one pixel less because the border line takes the first pixel on the
    // near side. At thickness 16 the thumb covers pixels 4 to 12, with 3 free on either side.
    int inset = std::max(2, g.thickness / 4);
    if (g.vertical) {
      thumb.left += inset;
      thumb.right -= inset - 1;
      thumb.top += 1;
      thumb.bottom -= 1;
    } else {
      thumb.top += inset;
      thumb.bottom -= inset - 1;
      thumb.left += 1;
      thumb.right -= 1;
    }
    fillRounded(d, thumb, std::min(thumb.width(), thumb.height()) / 2, s.tracking ? theme::sliderActive : theme::slider);
  }
}

// Looks the window up again on each call, so it may be called after a handler has destroyed the
// bar; then, or without a parent, nothing is sent.
void sendScroll(WindowHandle window, int code, int position) {
  WindowRecord* record = findWindow(window);
  if (!record || !record->parent) return;
  unsigned message = (record->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  sendMessage(record->parent, message, makeWParam(code, position), toLParam(window));
}

// The reverse of the thumb placement in geometry(): 60 pixels into a free way of 150 with span 75
// is position 30. grab is how far into the thumb the pointer took hold, so the thumb doesn't jump
// when the drag starts.
int trackFromMouse(const WindowRecord& record, int along, int grab) {
  ScrollGeometry g = geometry(record);
  const ScrollState& s = record.scroll;
  int available = g.troughLength - g.thumbLength;
  if (available <= 0 || g.span <= 0) return s.minimum;
  double offset = along - grab - g.troughStart;
  int position = s.minimum + static_cast<int>(std::lround(offset * g.span / available));
  // The pointer may run past either end of the trough; the position stops there.
  return std::clamp(position, s.minimum, lastReachable(s));
}

// The bar runs its own loop while the button is held, as desktops do: arrows and the
// trough repeat, the thumb follows the pointer.
void trackScrollBar(WindowHandle window, LParam lParam) {
  WindowRecord* record = findWindow(window);
  if (!record || (record->style & WS_DISABLED)) return;
  int x = signedLoWord(static_cast<std::uintptr_t>(lParam)), y = signedHiWord(static_cast<std::uintptr_t>(lParam));
  Part part = partAt(*record, x, y);
  if (part == NoPart) return;
  bool vertical = record->style & SBS_VERT;
  int along = vertical ? y : x;
  int grab = 0;
  setCapture(window);
  record->scroll.pressedPart = part;
  if (part == Thumb) {
    grab = along - geometry(*record).thumbStart;
    record->scroll.tracking = true;
    record->scroll.trackPosition = record->scroll.position;
  }
  invalidateRect(window, nullptr, false);
  auto codeOf = [](Part p) {
    switch (p) {
      case ArrowBack: return SB_LINEUP;
      case ArrowForward: return SB_LINEDOWN;
      case PageBack: return SB_PAGEUP;
      default: return SB_PAGEDOWN;
    }
  };
  // The geometry is worked out afresh each time, so paging stops once the thumb has arrived under
  // the pointer, and pauses while the pointer is off the pressed part.
  auto stillOnPart = [&](WindowRecord& r) {
    Part now = partAt(r, vertical ? 0 : along, vertical ? along : 0);
    return now == part;
  };
  // The first step comes at once, the next after 350 ms, and further ones every 50 ms while
  // nothing else arrives.
  if (part != Thumb) sendScroll(window, codeOf(part), 0);
  int delay = 350;
  for (;;) {
    // The parent's handlers run inside this loop and may destroy the window or take the capture.
    // So the record is fetched again each round, and either event ends the loop.
    record = findWindow(window);
    if (!record || getCapture() != window) break;
    updateWindow(window);
    Message m;
    // A thumb has nothing to repeat, so it waits with -1 instead of a delay.
    if (!waitMessage(m, part == Thumb ? -1 : delay)) {
      delay = 50;
      record = findWindow(window);
      if (record && stillOnPart(*record)) sendScroll(window, codeOf(part), 0);
      continue;
    }
    if (m.message == WM_QUIT) {
      // The quit message was meant for the loop outside; it is posted again so that this loop
      // doesn't swallow it.
      postQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.window == window && m.message == WM_MOUSEMOVE) {
      int mx = signedLoWord(static_cast<std::uintptr_t>(m.lParam)), my = signedHiWord(static_cast<std::uintptr_t>(m.lParam));
      along = vertical ? my : mx;
      record = findWindow(window);
      if (part == Thumb && record) {
        int position = trackFromMouse(*record, along, grab);
        // Several pixels may stand for one position; the parent only hears of real changes.
        if (position != record->scroll.trackPosition) {
          record->scroll.trackPosition = position;
          invalidateRect(window, nullptr, false);
          sendScroll(window, SB_THUMBTRACK, position);
        }
      }
      continue;
    }
    if (m.window == window && (m.message == WM_LBUTTONUP)) break;
    // Other mouse messages are dropped while the button is held, whichever window they are for.
    // This test must come after those for the move and the release, which lie in the same range.
    if (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK) continue;
    if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_CHAR) continue;
    dispatchMessage(m);
  }
  record = findWindow(window);
  if (!record) return;
  // Sent while tracking is still set, so a handler that asks getScrollInfo gets the dragged
  // position as trackPosition.
  if (part == Thumb) sendScroll(window, SB_THUMBPOSITION, record->scroll.trackPosition);
  sendScroll(window, SB_ENDSCROLL, 0);
  record = findWindow(window);
  if (!record) return;
  // From here the thumb shows the stored position again: unless the parent took the new one over
  // with setScrollInfo or setScrollPos, it springs back.
  record->scroll.tracking = false;
  record->scroll.pressedPart = NoPart;
  // The loop may have ended because another window took the capture, which must then be left
  // alone.
  if (getCapture() == window) releaseCapture();
  invalidateRect(window, nullptr, false);
}

// ---- static ----

void paintStatic(WindowHandle window, DCHandle dc) {
  WindowRecord* found = findWindow(window);
  if (!found || !findDC(dc)) return;
  setTextColor(dc, getSysColor(COLOR_WINDOWTEXT));
  setBkColor(dc, getSysColor(COLOR_3DFACE));
  // The colours set above are defaults: the parent may change them on this context while it
  // handles the message, and its answer is the brush for the background.
  BrushHandle brush = found->parent ? reinterpret_cast<BrushHandle>(sendMessage(
                                          found->parent, WM_CTLCOLORSTATIC, reinterpret_cast<WParam>(dc), toLParam(window)))
                                    : nullptr;
  // The parent may have done anything meanwhile.
  found = findWindow(window);
  DCRecord* context = findDC(dc);
  if (!found || !context) return;
  WindowRecord& record = *found;
  Drawable d = context->drawable;
  Rect all{0, 0, record.clientWidth, record.clientHeight};
  if (!fillRect(dc, all, brush)) fillSolid(d, all, context->backColour);
  // The type is a number in the low bits, not a set of flags, so it is compared as a whole.
  std::uint32_t type = record.style & SS_TYPEMASK;
  if (type == SS_BLACKFRAME) {
    frameSolid(d, all, rgb(0, 0, 0));
    return;
  }
  // Two frames set off by one pixel, dark over light, look like a groove.
  if (type == SS_ETCHEDFRAME) {
    frameSolid(d, {0, 0, all.right - 1, all.bottom - 1}, theme::darkBorder);
    frameSolid(d, {1, 1, all.right, all.bottom}, theme::light);
    return;
  }
  Rect r = all;
  if (record.style & SS_SUNKEN) {
    lineSolid(d, 0, 0, all.right, 0, theme::darkBorder);
    lineSolid(d, 0, 0, 0, all.bottom, theme::darkBorder);
    lineSolid(d, 0, all.bottom - 1, all.right, all.bottom - 1, theme::light);
    lineSolid(d, all.right - 1, 0, all.right - 1, all.bottom, theme::light);
    r = {1, 1, all.right - 1, all.bottom - 1};
  }
  XftFont* font = uiFont();
  bool enabled = !(record.style & WS_DISABLED);
  // A disabled text is grey whatever colour the parent chose.
  ColorRef ink = enabled ? context->textColour : theme::greyText;
  std::istringstream lines(record.text);
  std::string line;
  int baseline = r.top + font->ascent + 1;
  // Text breaks at newlines only, and long lines are not wrapped. An empty line still takes up its
  // height.
  while (std::getline(lines, line)) {
    int width = textWidth(font, line);
    int x = r.left + 1;
    if (type == SS_CENTER) x = r.left + (r.width() - width) / 2;
    else if (type == SS_RIGHT) x = r.right - 1 - width;
    drawText(dc, font, x, baseline, line, ink);
    baseline += font->ascent + font->descent + 1;
    if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) break;
  }
}

}  // namespace

namespace detail {

LResult buttonProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  WindowRecord* record = findWindow(window);
  if (!record) return 0;
  bool ownerDraw = (record->style & 0xF) == BS_OWNERDRAW;
  switch (message) {
    case WM_PAINT: {
      PaintInfo paint;
      DCHandle dc = beginPaint(window, paint);
      if (ownerDraw) {
        if (record->parent) sendMessage(record->parent, WM_DRAWITEM, static_cast<WParam>(record->id), 0);
      } else {
        paintPushButton(*record, dc);
      }
      endPaint(window, paint);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background is done: the painting covers the whole client area, and erasing
      // first would flicker.
      return 1;
    // The second press of a fast pair arrives as a double click; treated as a press, it makes each
    // of the two clicks count.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (record->style & WS_DISABLED) return 0;
      record->buttonTracking = true;
      record->buttonState |= BST_PUSHED;
      setCapture(window);
      invalidateRect(window, nullptr, false);
      return 0;
    case WM_MOUSEMOVE:
      if (record->buttonTracking) {
        bool in = inside(*record, lParam);
        bool pushed = record->buttonState & BST_PUSHED;
        // While held, the button pops up when the pointer leaves it and goes down again when it
        // returns; moves that change nothing cause no repaint.
        if (in != pushed) {
          record->buttonState = in ? (record->buttonState | BST_PUSHED) : (record->buttonState & ~BST_PUSHED);
          invalidateRect(window, nullptr, false);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!record->buttonTracking) return 0;
      // Must be cleared before releaseCapture, which sends WM_CAPTURECHANGED straight back to this
      // procedure; that case would otherwise take the release for an interrupted press.
      record->buttonTracking = false;
      bool clicked = (record->buttonState & BST_PUSHED) && inside(*record, lParam);
      record->buttonState &= ~BST_PUSHED;
      releaseCapture();
      invalidateRect(window, nullptr, false);
      // Releasing the capture ran a message handler, so the window is looked up again before its
      // parent is used.
      WindowRecord* again = findWindow(window);
      if (clicked && again && again->parent)
        sendMessage(again->parent, WM_COMMAND, makeWParam(static_cast<int>(again->id), BN_CLICKED), toLParam(window));
      return 0;
    }
    // Another window took the capture during a press: the button comes up and no WM_COMMAND is
    // sent.
    case WM_CAPTURECHANGED:
      if (record->buttonTracking) {
        record->buttonTracking = false;
        record->buttonState &= ~BST_PUSHED;
        invalidateRect(window, nullptr, false);
      }
      return 0;
    case BM_GETSTATE:
      return static_cast<LResult>(record->buttonState);
    // Changes only the look; no press is tracked and the parent is told nothing.
    case BM_SETSTATE: {
      unsigned old = record->buttonState;
      record->buttonState = wParam ? (old | BST_PUSHED) : (old & ~BST_PUSHED);
      if (old != record->buttonState) invalidateRect(window, nullptr, false);
      return 0;
    }
    case WM_ENABLE:
      invalidateRect(window, nullptr, false);
      return 0;
    case WM_SETTEXT: {
      LResult result = defWindowProc(window, message, wParam, lParam);
      invalidateRect(window, nullptr, false);
      return result;
    }
    default:
      return defWindowProc(window, message, wParam, lParam);
  }
}

LResult scrollBarProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  WindowRecord* record = findWindow(window);
  if (!record) return 0;
  switch (message) {
    case WM_PAINT: {
      PaintInfo paint;
      DCHandle dc = beginPaint(window, paint);
      paintScrollBar(*record, dc);
      endPaint(window, paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Returns only when the drag or the repeating is over, as the bar runs its own message loop
      // meanwhile.
      trackScrollBar(window, lParam);
      return 0;
    case WM_ENABLE:
      invalidateRect(window, nullptr, false);
      return 0;
    default:
      return defWindowProc(window, message, wParam, lParam);
  }
}

LResult staticProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  WindowRecord* record = findWindow(window);
  if (!record) return 0;
  switch (message) {
    case WM_PAINT: {
      PaintInfo paint;
      DCHandle dc = beginPaint(window, paint);
      paintStatic(window, dc);
      endPaint(window, paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT: {
      LResult result = defWindowProc(window, message, wParam, lParam);
      invalidateRect(window, nullptr, true);
      return result;
    }
    case WM_ENABLE:
      invalidateRect(window, nullptr, true);
      return 0;
    default:
      return defWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace detail

// ---- scroll information ----

int setScrollInfo(WindowHandle window, int bar, const ScrollInfo& info, bool redraw) {
  // Only the fields named in the mask are taken over. The page is limited before the position,
  // because the last reachable position depends on it.
  WindowRecord* record = findWindow(window);
  if (!record || bar != SB_CTL) return 0;
  ScrollState& s = record->scroll;
  if (info.mask & SIF_RANGE) {
    s.minimum = info.minimum;
    s.maximum = info.maximum;
  }
  if (info.mask & SIF_PAGE) s.page = info.page;
  long long range = static_cast<long long>(s.maximum) - s.minimum + 1;
  if (range < 0) range = 0;
  // A page can't be larger than the range: with 0 to 9, a page of 25 becomes 10, and only position
  // 0 is left.
  if (s.page > range) s.page = static_cast<unsigned>(range);
  if (info.mask & SIF_POS) s.position = info.position;
  // With 0 to 99 and a page of 10, a wish for 95 ends at 90. This also pulls in an old position
  // when only the range or page changed.
  if (s.maximum >= s.minimum) s.position = std::clamp(s.position, s.minimum, lastReachable(s));
  if (redraw) invalidateRect(window, nullptr, false);
  return s.position;
}

bool getScrollInfo(WindowHandle window, int bar, ScrollInfo& info) {
  WindowRecord* record = findWindow(window);
  if (!record || bar != SB_CTL) return false;
  const ScrollState& s = record->scroll;
  if (info.mask & SIF_RANGE) {
    info.minimum = s.minimum;
    info.maximum = s.maximum;
  }
  if (info.mask & SIF_PAGE) info.page = s.page;
  if (info.mask & SIF_POS) info.position = s.position;
  // Outside a drag the track position is simply the current one.
  if (info.mask & SIF_TRACKPOS) info.trackPosition = s.tracking ? s.trackPosition : s.position;
  return true;
}

int setScrollPos(WindowHandle window, int bar, int position, bool redraw) {
  WindowRecord* record = findWindow(window);
  if (!record || bar != SB_CTL) return 0;
  // The caller gets the position from before the change, unlike with setScrollInfo, which returns
  // the new one after limiting.
  int old = record->scroll.position;
  ScrollInfo info;
  info.mask = SIF_POS;
  info.position = position;
  setScrollInfo(window, bar, info, redraw);
  return old;
}

int getScrollPos(WindowHandle window, int bar) {
  WindowRecord* record = findWindow(window);
  // An answer of 0 may be a real position or mean that there is no such bar; getScrollInfo tells
  // the two apart.
  return record && bar == SB_CTL ? record->scroll.position : 0;
}

}  // namespace platform
