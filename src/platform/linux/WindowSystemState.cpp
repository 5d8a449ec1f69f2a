// The window system's state: the display, the records of windows and menus and the lookups
// the other parts share, the frame around top-level windows and the X windows of GL surfaces.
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

namespace detail {

namespace {

// Gathers what window creation needs from the default screen once. A null display gives a null
// State, which state() passes on as "no window system".
State* makeState() {
  Display* display = x11Display();
  if (!display) return nullptr;
  auto* s = new State;
  s->display = display;
  s->screen = DefaultScreen(display);
  s->root = RootWindow(display, s->screen);
  s->visual = DefaultVisual(display, s->screen);
  s->colormap = DefaultColormap(display, s->screen);
  s->depth = DefaultDepth(display, s->screen);
  installX11ErrorHandler(display);
  Bool supported = False;
  // By default a held key arrives as repeated release and press pairs. With detectable repeat the
  // server sends repeated presses and a single release at the end, so a release means the key
  // really went up.
  XkbSetDetectableAutoRepeat(display, True, &supported);
  // The False argument makes the server create an atom it does not know yet, so these are usable
  // even when no window manager has interned them.
  s->wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  s->wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  s->netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  s->utf8String = XInternAtom(display, "UTF8_STRING", False);
  s->netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
  return s;
}

void registerBuiltIns() {
  WindowClass button;
  button.style = CS_VREDRAW | CS_HREDRAW;
  button.procedure = buttonProc;
  button.name = "Button";
  registerClass(button);
  WindowClass scrollBar;
  scrollBar.style = CS_VREDRAW | CS_HREDRAW;
  scrollBar.procedure = scrollBarProc;
  scrollBar.name = "ScrollBar";
  registerClass(scrollBar);
  WindowClass label;
  label.style = CS_VREDRAW | CS_HREDRAW;
  label.procedure = staticProc;
  label.name = "Static";
  registerClass(label);
}

}  // namespace

// Builds the state on the first call and returns the same pointer afterwards. A failed first
// attempt is kept too: the static stays null and no later call tries again.
State* state() {
  static State* s = [] {
    State* made = makeState();
    return made;
  }();
  static bool builtIns = false;
  if (s && !builtIns) {
    // Set before registering, so that a nested state() call made during registration returns at
    // once and does not register the classes a second time. Registration also stays outside the
    // initializer above, where such a nested call would re-enter a static still being built.
    builtIns = true;
    registerBuiltIns();
  }
  return s;
}

// Dereferences without a check, so use it only where a display is known to exist, for example
// after findWindow() returned a record. Elsewhere test state() first.
State& S() { return *state(); }

// Gives null for a null handle, a handle no longer in the table, or no display. Message handlers
// can destroy windows, so code that sends a message has to look its record up again before using
// it.
WindowRecord* findWindow(WindowHandle window) {
  State* s = state();
  return s && window ? s->windows.find(window) : nullptr;
}

MenuRecord* findMenu(MenuHandle menu) {
  State* s = state();
  return s && menu ? s->menus.find(menu) : nullptr;
}

// Maps an X window from an event to the handle that owns it; several X windows may share one
// handle. When nothing is found, isClient keeps the value the caller gave it.
WindowHandle windowOfXWindow(::Window xWindow, bool* isClient) {
  auto& map = S().byXWindow;
  auto it = map.find(xWindow);
  if (it == map.end()) return nullptr;
  if (isClient) {
    // The client window and adopted children within it, not the frame.
    WindowRecord* record = findWindow(it->second);
    *isClient = record && record->frame != xWindow;
  }
  return it->second;
}

// Climbs the parent links to the window without a parent. If a parent handle no longer resolves,
// the climb stops at the last live record; an invalid starting handle gives null.
WindowHandle topLevelOf(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  while (record && record->parent) {
    WindowRecord* up = findWindow(record->parent);
    if (!up) break;
    record = up;
  }
  return record ? record->handle : nullptr;
}

// A window counts as visible when it and its whole chain of parents carry WS_VISIBLE. A parent
// that cannot be found ends the loop and gives false. Being covered by other windows plays no
// part.
bool isVisibleOnScreen(const WindowRecord& record) {
  const WindowRecord* r = &record;
  while (r) {
    if (!(r->style & WS_VISIBLE)) return false;
    if (!r->parent) return true;
    r = findWindow(r->parent);
  }
  return false;
}

// Tells how far the client area lies inside the outer rectangle. layoutClient() places the client
// window by it and paintNonClient() draws in the strip it leaves, so the widths here and the lines
// drawn there must change together. A child with both edge styles gets 2 + 1 = 3 pixels on each
// side.
Insets nonClientInsets(const WindowRecord& record) {
  Insets insets;
  if (!(record.style & WS_CHILD)) {
    // The desktop draws the title and frame of a top-level window.
    if (record.menu) insets.top = menuBarHeight;
    return insets;
  }
  int edge = 0;
  if (record.exStyle & WS_EX_CLIENTEDGE) edge += 2;
  if (record.style & WS_BORDER) edge += 1;
  insets.left = insets.top = insets.right = insets.bottom = edge;
  return insets;
}

// Asks the server, which costs a round trip, instead of adding up stored rectangles, so the answer
// also holds after the window manager has placed or moved the frame.
Point clientOrigin(const WindowRecord& record) {
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(S().display, record.client, S().root, 0, 0, &x, &y, &child);
  return {x, y};
}

unsigned long pixelOf(ColorRef colour) {
  Visual* visual = S().visual;
  // Finds the position and width of a channel from its mask, then fits the 8-bit value into it.
  // With mask 0xF800 the shift is 11 and the width 5, so 255 becomes 255 >> 3 = 31 and lands as
  // 0xF800. A zero mask leaves the loop below without an end, hence the early return.
  auto place = [](unsigned long mask, int value) -> unsigned long {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    int bits = 0;
    while ((mask >> (shift + bits)) & 1) ++bits;
    unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                     : static_cast<unsigned long>(value) >> (8 - bits);
    return (scaled << shift) & mask;
  };
  return place(visual->red_mask, redOf(colour)) | place(visual->green_mask, greenOf(colour)) |
         place(visual->blue_mask, blueOf(colour));
}

// The reverse of pixelOf(), though not exact for channels narrower than 8 bits: 200 in a 5-bit
// channel is stored as 25 and comes back as 25 * 255 / 31 = 205. Scaling by 255 over the largest
// value keeps full intensity at 255.
ColorRef colourOfPixel(unsigned long pixel) {
  Visual* visual = S().visual;
  auto take = [pixel](unsigned long mask) -> int {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    int bits = 0;
    while ((mask >> (shift + bits)) & 1) ++bits;
    unsigned long value = (pixel & mask) >> shift;
    return bits >= 8 ? static_cast<int>(value >> (bits - 8)) : static_cast<int>(value * 255 / ((1ul << bits) - 1));
  };
  return rgb(take(visual->red_mask), take(visual->green_mask), take(visual->blue_mask));
}

// Draws on the frame window, in coordinates that start at the outer corner. A top-level window has
// at most a menu bar to paint here.
void paintNonClient(WindowRecord& record) {
  Display* display = S().display;
  Rect all{0, 0, record.outer.width(), record.outer.height()};
  if (!(record.style & WS_CHILD)) {
    if (record.menu) paintMenuBar(record);
    return;
  }
  Rect r = all;
  if (record.style & WS_BORDER) {
    frameSolid(record.frame, r, theme::darkBorder);
    // The border takes the outermost pixel, so the sunken edge starts one pixel further in when
    // both styles are set.
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (record.exStyle & WS_EX_CLIENTEDGE) {
    // A sunken edge: darker above and left, lighter below and right.
    lineSolid(record.frame, r.left, r.top, r.right - 1, r.top, theme::darkBorder);
    lineSolid(record.frame, r.left, r.top, r.left, r.bottom - 1, theme::darkBorder);
    lineSolid(record.frame, r.left, r.bottom - 1, r.right, r.bottom - 1, theme::light);
    lineSolid(record.frame, r.right - 1, r.top, r.right - 1, r.bottom, theme::light);
    // The second ring of the sunken edge, one pixel inside the first. Both rings together fill the
    // 2 pixels nonClientInsets() reserves.
    lineSolid(record.frame, r.left + 1, r.top + 1, r.right - 2, r.top + 1, theme::border);
    lineSolid(record.frame, r.left + 1, r.top + 1, r.left + 1, r.bottom - 2, theme::border);
    lineSolid(record.frame, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2, theme::face);
    lineSolid(record.frame, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1, theme::face);
  }
  XFlush(display);
}

// Must run after any change to the outer rectangle, the style bits or the menu, since the insets
// depend on them. The record may hold a client size of 0, but X refuses empty windows, so the X
// window keeps at least 1 pixel: an outer width of 4 with 3-pixel edges gives 4 - 6, recorded as 0
// and sent as 1.
void layoutClient(WindowRecord& record) {
  Insets insets = nonClientInsets(record);
  record.clientWidth = std::max(0, record.outer.width() - insets.left - insets.right);
  record.clientHeight = std::max(0, record.outer.height() - insets.top - insets.bottom);
  XMoveResizeWindow(S().display, record.client, insets.left, insets.top, std::max(1, record.clientWidth),
                    std::max(1, record.clientHeight));
}

void setTitleProperty(WindowRecord& record) {
  if (record.style & WS_CHILD) return;
  State& s = S();
  // The title is stored twice: the older name property for simple window managers, and the UTF-8
  // one that modern desktops prefer.
  XStoreName(s.display, record.frame, record.text.c_str());
  XChangeProperty(s.display, record.frame, s.netWmName, s.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(record.text.data()), static_cast<int>(record.text.size()));
}

}  // namespace detail

// The first call does more than ask: it opens the display and registers the built-in classes.
bool windowSystemAvailable() { return state() != nullptr; }

::Window x11ClientWindow(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->client : 0;
}

// Once entered in the map, the child resolves to its owner in windowOfXWindow() and is reported
// there as client, not frame. Destroying the owner removes the entry as well.
void x11AdoptChildWindow(WindowHandle owner, ::Window child) {
  if (findWindow(owner) && child) S().byXWindow[child] = owner;
}

void x11ForgetChildWindow(::Window child) {
  // Checked through state() because S() would dereference null without a display.
  if (state()) S().byXWindow.erase(child);
}

void syncDisplay() {
  // Waits until the server has handled every request sent so far. False keeps the events already
  // queued.
  if (State* s = state()) XSync(s->display, False);
}

}  // namespace platform
