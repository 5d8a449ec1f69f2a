/*
 * Implements a message-driven window system on X11, with one shared State reached through state(),
 * which opens the display on first use. Each window is a record with two X windows, an outer frame
 * and a client window inside it, and byXWindow leads from either back to the handle. Changes are
 * written to the record first, passed on to X, and then announced through sendMessage, which calls
 * the window's procedure directly. Since a procedure may destroy its window, code that goes on
 * after a message looks the handle up again. Painting is deferred: invalid areas collect in the
 * record until a WM_PAINT handler calls beginPaint and endPaint.
 */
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

// Gives the key under which classes are stored and found, which makes their names independent of
// case. std::tolower needs a non-negative value, hence the inner cast.
std::string lowered(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Collects the screen's defaults and the atoms used later, so that they are asked for once.
// Returns null when there is no display, and callers of state() must expect that.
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
  // With this on, a held key sends repeated presses without a release between them, so a release
  // means the key really went up.
  XkbSetDetectableAutoRepeat(display, True, &supported);
  // False makes the server create an atom that does not exist yet, instead of returning None.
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

// The static initialiser runs once, so a failed connection is not tried again and every later call
// returns null too.
State* state() {
  static State* s = [] {
    State* made = makeState();
    return made;
  }();
  // The classes are registered outside the initialiser because registerClass calls state(), and
  // entering a static's initialiser again while it runs is undefined.
  static bool builtIns = false;
  if (s && !builtIns) {
    // Set before registering: the nested state() calls would otherwise start the registration
    // again without end.
    builtIns = true;
    registerBuiltIns();
  }
  return s;
}

// For code that already knows there is a display, such as code holding a found record. It
// dereferences without a check, so state() must not be null.
State& S() { return *state(); }

// The check that most functions here begin with: null comes back for a null handle, for a window
// no longer in the table, and without a display.
WindowRecord* findWindow(WindowHandle window) {
  State* s = state();
  return s && window ? s->windows.find(window) : nullptr;
}

MenuRecord* findMenu(MenuHandle menu) {
  State* s = state();
  return s && menu ? s->menus.find(menu) : nullptr;
}

WindowHandle windowOfXWindow(::Window xWindow, bool* isClient) {
  auto& map = S().byXWindow;
  auto it = map.find(xWindow);
  // For an X window that isn't known, `isClient` is left untouched, so the caller should set it
  // beforehand.
  if (it == map.end()) return nullptr;
  if (isClient) {
    // The client window and adopted children within it, not the frame.
    WindowRecord* record = findWindow(it->second);
    *isClient = record && record->frame != xWindow;
  }
  return it->second;
}

// Climbs the parent links and returns the last window found; a top-level window returns itself. If
// a parent has no record any more, the climb stops at the window below it.
WindowHandle topLevelOf(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  while (record && record->parent) {
    WindowRecord* up = findWindow(record->parent);
    if (!up) break;
    record = up;
  }
  return record ? record->handle : nullptr;
}

// The window and all its ancestors must have WS_VISIBLE. A parent link that leads nowhere counts
// as not visible. Being covered by other windows plays no part.
bool isVisibleOnScreen(const WindowRecord& record) {
  const WindowRecord* r = &record;
  while (r) {
    if (!(r->style & WS_VISIBLE)) return false;
    if (!r->parent) return true;
    r = findWindow(r->parent);
  }
  return false;
}

// The widths between frame and client window on each side. A child with both WS_EX_CLIENTEDGE and
// WS_BORDER gets 2 + 1 = 3 on every side; paintNonClient draws in that space, so the two must stay
// in step.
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

// Asks the server, so it costs a round trip, but it holds wherever the window manager has put the
// frame.
Point clientOrigin(const WindowRecord& record) {
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(S().display, record.client, S().root, 0, 0, &x, &y, &child);
  return {x, y};
}

// Fits 8-bit channels into the visual's masks. For a red mask of 0xF800 the shift is 11 and the
// width 5 bits, so 255 becomes 255 >> 3 = 31 and lands as 0xF800.
unsigned long pixelOf(ColorRef colour) {
  Visual* visual = S().visual;
  auto place = [](unsigned long mask, int value) -> unsigned long {
    // A zero mask has no set bit for the search below to stop at.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    int bits = 0;
    while ((mask >> (shift + bits)) & 1) ++bits;
    // Channels wider than 8 bits are shifted up: with 10 bits, 255 becomes 1020, not the full
    // 1023.
    unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                     : static_cast<unsigned long>(value) >> (8 - bits);
    return (scaled << shift) & mask;
  };
  return place(visual->red_mask, redOf(colour)) | place(visual->green_mask, greenOf(colour)) |
         place(visual->blue_mask, blueOf(colour));
}

// The reverse of pixelOf, up to the precision lost in narrow channels.
ColorRef colourOfPixel(unsigned long pixel) {
  Visual* visual = S().visual;
  auto take = [pixel](unsigned long mask) -> int {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    int bits = 0;
    while ((mask >> (shift + bits)) & 1) ++bits;
    unsigned long value = (pixel & mask) >> shift;
    // Narrow channels are stretched over the full range instead of shifted: with 5 bits, 31 gives
    // 31 * 255 / 31 = 255 and 16 gives 131. A plain shift would turn full white into 248.
    return bits >= 8 ? static_cast<int>(value >> (bits - 8)) : static_cast<int>(value * 255 / ((1ul << bits) - 1));
  };
  return rgb(take(visual->red_mask), take(visual->green_mask), take(visual->blue_mask));
}

// Draws on the frame, outside the client window. A top-level window has only its menu bar there; a
// child gets its border first and then the sunken edge.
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
    // Moves in by one pixel so that the sunken edge lies inside the border instead of over it.
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (record.exStyle & WS_EX_CLIENTEDGE) {
    // A sunken edge: darker above and left, lighter below and right.
    lineSolid(record.frame, r.left, r.top, r.right - 1, r.top, theme::darkBorder);
    lineSolid(record.frame, r.left, r.top, r.left, r.bottom - 1, theme::darkBorder);
    lineSolid(record.frame, r.left, r.bottom - 1, r.right, r.bottom - 1, theme::light);
    lineSolid(record.frame, r.right - 1, r.top, r.right - 1, r.bottom, theme::light);
    // The second ring, one pixel further in, completes the width of 2 that nonClientInsets
    // reserves.
    lineSolid(record.frame, r.left + 1, r.top + 1, r.right - 2, r.top + 1, theme::border);
    lineSolid(record.frame, r.left + 1, r.top + 1, r.left + 1, r.bottom - 2, theme::border);
    lineSolid(record.frame, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2, theme::face);
    lineSolid(record.frame, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1, theme::face);
  }
  XFlush(display);
}

}  // namespace detail

namespace {

// Places the client X window inside the frame after a change of size or style.
void layoutClient(WindowRecord& record) {
  // An outer size of 100 by 50 with insets of 3 gives a client area of 94 by 44 at (3, 3). Insets
  // larger than the window give a stored size of 0, while X still gets 1 because it accepts no
  // empty windows.
  Insets insets = nonClientInsets(record);
  record.clientWidth = std::max(0, record.outer.width() - insets.left - insets.right);
  record.clientHeight = std::max(0, record.outer.height() - insets.top - insets.bottom);
  XMoveResizeWindow(S().display, record.client, insets.left, insets.top, std::max(1, record.clientWidth),
                    std::max(1, record.clientHeight));
}

// The title is set twice: XStoreName fills the older WM_NAME, and _NET_WM_NAME carries the same
// bytes marked as UTF-8. Children have no title bar and are skipped.
void setTitleProperty(WindowRecord& record) {
  if (record.style & WS_CHILD) return;
  State& s = S();
  XStoreName(s.display, record.frame, record.text.c_str());
  XChangeProperty(s.display, record.frame, s.netWmName, s.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(record.text.data()), static_cast<int>(record.text.size()));
}

// Takes a window down from the top: WM_DESTROY to the window, then its children in full, then
// WM_NCDESTROY, and last its resources and record. The record stays findable while the messages
// run, so handlers can still use the handle.
void destroyRecord(WindowHandle window) {
  State& s = S();
  WindowRecord* record = findWindow(window);
  // A WM_DESTROY handler may call destroyWindow on the same window; the flag turns that second
  // call into nothing.
  if (!record || record->destroying) return;
  record->destroying = true;
  if (s.capture == window) releaseCapture();
  if (s.focus == window) s.focus = nullptr;
  sendMessage(window, WM_DESTROY, 0, 0);
  // A copy, because each destroyed child removes itself from the parent's list during the loop.
  std::vector<WindowHandle> children = record->children;
  for (WindowHandle child : children) destroyRecord(child);
  record = findWindow(window);
  if (!record) return;
  sendMessage(window, WM_NCDESTROY, 0, 0);
  record = findWindow(window);
  if (!record) return;
  // Nothing waiting for this handle may be delivered once the record is gone.
  removeTimersFor(window);
  removeMessagesFor(window);
  destroyMenusOf(window);
  if (record->ownDC) deleteDC(record->ownDC);
  if (WindowRecord* parent = findWindow(record->parent)) {
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
  }
  // Removes by handle rather than by X window, which also catches adopted children whose ids
  // aren't in the record.
  for (auto it = s.byXWindow.begin(); it != s.byXWindow.end();) {
    if (it->second == window) it = s.byXWindow.erase(it);
    else ++it;
  }
  // X destroys inner windows along with the outer one. When the parent is being destroyed too, its
  // own XDestroyWindow covers this frame, so only the top of the tree makes the request.
  if (!record->parent || !findWindow(record->parent) || !findWindow(record->parent)->destroying)
    XDestroyWindow(s.display, record->frame);
  auto& order = s.creationOrder;
  order.erase(std::remove(order.begin(), order.end(), window), order.end());
  // This ends the record, so `record` must not be used below.
  s.windows.remove(window);
  XFlush(s.display);
}

}  // namespace

// Also a way to open the display early, as the first call to state() does that.
bool windowSystemAvailable() { return state() != nullptr; }

// ---- classes ----

bool registerClass(const WindowClass& windowClass) {
  State* s = state();
  // A class needs a name to be found by and a procedure, which createWindow copies into each of
  // its windows.
  if (!s || windowClass.name.empty() || !windowClass.procedure) {
    recordError(87, "The class description is incomplete");
    return false;
  }
  std::string key = lowered(windowClass.name.c_str());
  // A second class of the same name is refused rather than replaced, because windows keep a
  // pointer to the record of their class.
  for (auto& c : s->classes) {
    if (c->key == key) {
      recordError(1410, "Class already exists");
      return false;
    }
  }
  // The record has an allocation of its own, so its address holds while the list grows.
  auto record = std::make_unique<ClassRecord>();
  record->description = windowClass;
  record->key = key;
  s->classes.push_back(std::move(record));
  return true;
}

// The pointer belongs to the state; null means no such class, a null name or no display.
static const ClassRecord* findClass(const char* name) {
  State* s = state();
  if (!s || !name) return nullptr;
  std::string key = lowered(name);
  for (auto& c : s->classes)
    if (c->key == key) return c.get();
  return nullptr;
}

bool classExists(const char* name) { return findClass(name) != nullptr; }

// `out` is written only on success.
bool getClassInfo(const char* name, WindowClass& out) {
  const ClassRecord* c = findClass(name);
  if (!c) return false;
  out = c->description;
  return true;
}

void addIconResource(int resource, int width, int height, const std::uint32_t* pixels) {
  State* s = state();
  // The limit of 1024 a side keeps an icon to 1,048,576 pixels; what falls outside is dropped
  // silently.
  if (!s || width <= 0 || height <= 0 || width > 1024 || height > 1024 || !pixels) return;
  auto icon = std::make_unique<IconRecord>();
  icon->width = width;
  icon->height = height;
  // The pixels are read as width times height values without gaps between rows. The cast makes the
  // product a std::size_t.
  icon->pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
  s->iconResources[resource] = s->icons.add(std::move(icon));
}

// Registered icons come first, so a program that adds its own IDI_APPLICATION before the first
// request replaces the drawn one.
IconHandle loadIcon(int resource) {
  State* s = state();
  if (!s) return nullptr;
  auto it = s->iconResources.find(resource);
  if (it != s->iconResources.end()) return it->second;
  if (resource == IDI_APPLICATION) {
    // A plain application icon: a window with a blue title strip.
    std::vector<std::uint32_t> pixels(16 * 16, 0xFFF6F5F4);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // Edge pixels win over the strip, so the frame stays closed around the blue.
        if (x == 0 || y == 0 || x == 15 || y == 15) pixels[y * 16 + x] = 0xFF5E5C64;
        else if (y < 4) pixels[y * 16 + x] = 0xFF3584E4;
      }
    addIconResource(resource, 16, 16, pixels.data());
    return s->iconResources[resource];
  }
  return nullptr;
}

IconHandle loadIcon(const char* name) {
  if (!name) return nullptr;
  char* end = nullptr;
  long number = std::strtol(name, &end, 10);
  // Accepts only text that is a number to its end, so "7" loads resource 7 while "7x" and an empty
  // string give null.
  if (end && *end == 0 && end != name) return loadIcon(static_cast<int>(number));
  return nullptr;
}

void destroyIcon(IconHandle) {
  // Icons are resources of the program: they stay for its life.
}

// ---- windows ----

WindowHandle createWindow(std::uint32_t exStyle, const char* className, const char* title, std::uint32_t style,
                          int x, int y, int width, int height, WindowHandle parent, std::intptr_t childId) {
  // Works in three stages: checks that record an error and return null, then the record and its X
  // windows, then the messages WM_CREATE, WM_SIZE and WM_MOVE before the window is shown. Null
  // also comes back if one of those handlers destroys the window.
  State* s = state();
  if (!s) {
    recordError(1400, "There is no display to create a window on");
    return nullptr;
  }
  const ClassRecord* windowClass = findClass(className);
  if (!windowClass) {
    recordError(1407, std::string("Cannot find window class \"") + (className ? className : "") + "\"");
    return nullptr;
  }
  WindowRecord* parentRecord = nullptr;
  // A child needs a living parent. For a top-level window the given parent is discarded, so in a
  // new window WS_CHILD and a parent go together.
  if (style & WS_CHILD) {
    parentRecord = findWindow(parent);
    if (!parentRecord) {
      recordError(1406, "Cannot create a child window without a parent");
      return nullptr;
    }
  } else {
    parent = nullptr;
  }
  auto made = std::make_unique<WindowRecord>();
  // The reference outlives the std::move below, which hands over the pointer and leaves the object
  // where it is.
  WindowRecord& record = *made;
  record.windowClass = windowClass;
  record.procedure = windowClass->description.procedure;
  record.style = style;
  record.exStyle = exStyle;
  record.parent = parent;
  record.id = childId;
  record.text = title ? title : "";
  record.outer = {x, y, x + std::max(0, width), y + std::max(0, height)};
  WindowHandle handle = s->windows.add(std::move(made));
  record.handle = handle;

  XSetWindowAttributes attributes{};
  attributes.background_pixel = pixelOf(theme::face);
  attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | KeyPressMask | KeyReleaseMask | FocusChangeMask;
  // On a resize the server keeps the old picture at the top left instead of throwing it away.
  attributes.bit_gravity = NorthWestGravity;
  ::Window parentX = parentRecord ? parentRecord->client : s->root;
  // A child's frame is created inside the parent's client window, so x and y count from the
  // parent's client area.
  record.frame = XCreateWindow(s->display, parentX, x, y, std::max(1, width), std::max(1, height), 0, s->depth,
                               InputOutput, s->visual, CWBackPixel | CWEventMask | CWBitGravity, &attributes);
  XSetWindowAttributes clientAttributes{};
  // Without a background the server doesn't fill exposed parts itself, which would flicker before
  // the window paints.
  clientAttributes.background_pixmap = None;
  clientAttributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                KeyPressMask | KeyReleaseMask;
  clientAttributes.bit_gravity = NorthWestGravity;
  // Created at 1 by 1 only because X needs some size; layoutClient sets the real one next.
  record.client = XCreateWindow(s->display, record.frame, 0, 0, 1, 1, 0, s->depth, InputOutput, s->visual,
                                CWBackPixmap | CWEventMask | CWBitGravity, &clientAttributes);
  layoutClient(record);
  // The client window stays mapped all the time. Showing and hiding is done on the frame alone.
  XMapWindow(s->display, record.client);
  // Both ids lead to one handle, so an event on either finds the window.
  s->byXWindow[record.frame] = handle;
  s->byXWindow[record.client] = handle;
  s->creationOrder.push_back(handle);
  if (parentRecord) parentRecord->children.push_back(handle);

  if (!parent) {
    // With this protocol the window manager sends a message when the user closes the window,
    // instead of cutting the connection.
    XSetWMProtocols(s->display, record.frame, &s->wmDeleteWindow, 1);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = std::max(1, width);
    hints.height = std::max(1, height);
    XSetWMNormalHints(s->display, record.frame, &hints);
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMHints(s->display, record.frame, &wmHints);
    XClassHint classHint{const_cast<char*>("scenolux"), const_cast<char*>("Scenolux")};
    XSetClassHint(s->display, record.frame, &classHint);
    setTitleProperty(record);
  }

  sendMessage(handle, WM_CREATE, 0, 0);
  // `record` is valid only while the handle is found, so this check follows each message before
  // the record is read again.
  if (!findWindow(handle)) return nullptr;
  sendMessage(handle, WM_SIZE, 0, makeLParam(record.clientWidth, record.clientHeight));
  if (!findWindow(handle)) return nullptr;
  Insets insets = nonClientInsets(record);
  sendMessage(handle, WM_MOVE, 0, makeLParam(x + insets.left, y + insets.top));
  if (!findWindow(handle)) return nullptr;
  if (style & WS_VISIBLE) {
    // showWindow returns early for a window already marked visible, so the bit is taken off for it
    // to set again while mapping the frame.
    record.style &= ~WS_VISIBLE;
    showWindow(handle, SW_SHOW);
  }
  invalidateRect(handle, nullptr, true);
  return handle;
}

bool destroyWindow(WindowHandle window) {
  if (!findWindow(window)) {
    recordError(1400, "Invalid window handle");
    return false;
  }
  destroyRecord(window);
  return true;
}

bool isWindow(WindowHandle window) { return findWindow(window) != nullptr; }

WindowHandle getParent(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->parent : nullptr;
}

// Returns the previous parent, which is null for a former top-level window and also on failure. A
// parent that isn't found makes the window top-level.
WindowHandle setParent(WindowHandle window, WindowHandle parent) {
  WindowRecord* record = findWindow(window);
  if (!record || window == parent) return nullptr;
  WindowRecord* newParent = findWindow(parent);
  WindowHandle old = record->parent;
  if (WindowRecord* oldParent = findWindow(old)) {
    auto& list = oldParent->children;
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
  }
  State& s = S();
  record->parent = newParent ? parent : nullptr;
  if (newParent) {
    newParent->children.push_back(window);
    record->style |= WS_CHILD;
  } else {
    record->style &= ~WS_CHILD;
  }
  // The insets depend on WS_CHILD, so the client window is laid out again once the style bit has
  // changed.
  layoutClient(*record);
  // The stored position is reused as it stands, now counted from the new parent's corner.
  XReparentWindow(s.display, record->frame, newParent ? newParent->client : s.root, record->outer.left,
                  record->outer.top);
  if (!newParent) {
    // A window that was created as a child never got these, and as a top-level window it needs
    // them.
    XSetWMProtocols(s.display, record->frame, &s.wmDeleteWindow, 1);
    setTitleProperty(*record);
  }
  return old;
}

// Returns a copy, so a caller can destroy or move children while going through it.
std::vector<WindowHandle> childWindows(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->children : std::vector<WindowHandle>{};
}

std::intptr_t getChildId(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->id : 0;
}

std::string getClassName(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->windowClass->description.name : std::string();
}

WindowProc getWindowProc(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->procedure : nullptr;
}

// Replaces the procedure for this one window; the class keeps its own. The old one is returned so
// that the new one can pass messages on through callWindowProc.
WindowProc setWindowProc(WindowHandle window, WindowProc procedure) {
  WindowRecord* record = findWindow(window);
  if (!record || !procedure) return nullptr;
  WindowProc old = record->procedure;
  record->procedure = procedure;
  return old;
}

LResult callWindowProc(WindowProc procedure, WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  if (!procedure) return defWindowProc(window, message, wParam, lParam);
  return procedure(window, message, wParam, lParam);
}

// Standard answers for messages that a window's procedure doesn't handle itself. What isn't listed
// returns 0.
LResult defWindowProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  WindowRecord* record = findWindow(window);
  if (!record) return 0;
  switch (message) {
    case WM_PAINT: {
      // Even with nothing to draw, this pair is needed: beginPaint clears the invalid area, and
      // without it the window would still count as needing a paint.
      PaintInfo paint;
      beginPaint(window, paint);
      endPaint(window, paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      BrushHandle brush = record->windowClass->description.background;
      // Returning 0 here reaches beginPaint, which then sets paint.erase.
      if (!brush) return 0;
      Rect all{0, 0, record->clientWidth, record->clientHeight};
      fillRect(reinterpret_cast<DCHandle>(wParam), all, brush);
      return 1;
    }
    case WM_CLOSE:
      destroyWindow(window);
      return 0;
    case WM_SETTEXT:
      // The text is copied, so the sender's string need only last for the call.
      record->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      setTitleProperty(*record);
      return 1;
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      // wParam is the buffer size including the final zero: with 5, the text "Button" is cut to
      // "Butt" and 4 is returned.
      std::size_t n = std::min<std::size_t>(record->text.size(), wParam - 1);
      std::memcpy(out, record->text.data(), n);
      out[n] = 0;
      return static_cast<LResult>(n);
    }
    case WM_SETICON:
      setWindowIcon(window, reinterpret_cast<IconHandle>(lParam), wParam != 0);
      return 0;
    case WM_MOUSEACTIVATE:
      if (record->parent) {
        // The parent is asked first and a non-zero answer is final. A parent using this same
        // default asks its own parent, so the question can travel to the top.
        LResult answer = sendMessage(record->parent, message, wParam, lParam);
        if (answer) return answer;
      }
      return MA_ACTIVATE;
    case WM_CTLCOLORSTATIC: {
      DCHandle dc = reinterpret_cast<DCHandle>(wParam);
      // The colours are set on the sender's context, and the brush for the background goes back as
      // the result.
      setTextColor(dc, getSysColor(COLOR_WINDOWTEXT));
      setBkColor(dc, getSysColor(COLOR_3DFACE));
      return reinterpret_cast<LResult>(getSysColorBrush(COLOR_3DFACE));
    }
    default:
      return 0;
  }
}

// Runs the procedure before returning, unlike postMessage, and gives back its result. A window
// that isn't found yields 0, the same as many handlers return.
LResult sendMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  WindowRecord* record = findWindow(window);
  if (!record) return 0;
  return callWindowProc(record->procedure, window, message, wParam, lParam);
}

bool postMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  // A null window is allowed and queues a message that belongs to no window; only a handle that
  // isn't found is refused.
  if (window && !findWindow(window)) return false;
  Message m;
  m.window = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = currentTime();
  queueMessage(m);
  return true;
}

// ---- properties ----

void addAtom(const char* name) {
  State* s = state();
  if (!s || !name) return;
  // A name already in the list is not added again.
  if (std::find(s->atoms.begin(), s->atoms.end(), name) == s->atoms.end()) s->atoms.push_back(name);
}

// The name is copied as the key, and an existing value under it is overwritten.
bool setProp(WindowHandle window, const char* name, std::intptr_t value) {
  WindowRecord* record = findWindow(window);
  if (!record || !name) return false;
  record->properties[name] = value;
  return true;
}

std::intptr_t getProp(WindowHandle window, const char* name) {
  WindowRecord* record = findWindow(window);
  if (!record || !name) return 0;
  auto it = record->properties.find(name);
  // Missing and zero look alike to the caller, so 0 is a poor choice for a value that matters.
  return it == record->properties.end() ? 0 : it->second;
}

std::intptr_t removeProp(WindowHandle window, const char* name) {
  WindowRecord* record = findWindow(window);
  if (!record || !name) return 0;
  auto it = record->properties.find(name);
  if (it == record->properties.end()) return 0;
  // Read before the erase, which invalidates the iterator.
  std::intptr_t value = it->second;
  record->properties.erase(it);
  return value;
}

// ---- style, text, icon ----

std::uint32_t getStyle(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->style : 0;
}

void setStyle(WindowHandle window, std::uint32_t style) {
  WindowRecord* record = findWindow(window);
  if (!record) return;
  bool wasVisible = record->style & WS_VISIBLE;
  // The two bits tied to other state are held back: visibility is changed through showWindow
  // below, and WS_CHILD only where the parent link agrees.
  std::uint32_t keep = style & ~(WS_VISIBLE | WS_CHILD);
  record->style = keep | (record->style & (WS_VISIBLE | WS_CHILD));
  if (style & WS_CHILD && record->parent) record->style |= WS_CHILD;
  if (!(style & WS_CHILD) && !record->parent) record->style &= ~WS_CHILD;
  // Runs while the record still has the old visible bit, which showWindow compares against to
  // decide whether to map or unmap.
  if (bool(style & WS_VISIBLE) != wasVisible) showWindow(window, (style & WS_VISIBLE) ? SW_SHOW : SW_HIDE);
  layoutClient(*record);
}

std::uint32_t getExStyle(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->exStyle : 0;
}

void setExStyle(WindowHandle window, std::uint32_t exStyle) {
  WindowRecord* record = findWindow(window);
  if (!record) return;
  record->exStyle = exStyle;
  // Adding WS_EX_CLIENTEDGE to a child takes 2 pixels from each side of the client area, so the
  // client window is placed anew.
  layoutClient(*record);
}

// The record is written by the WM_SETTEXT handler in defWindowProc, so a procedure that keeps the
// message to itself also keeps the text from changing.
void setWindowText(WindowHandle window, const char* text) {
  sendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LParam>(text ? text : ""));
}

std::string getWindowText(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->text : std::string();
}

void setWindowIcon(WindowHandle window, IconHandle icon, bool big) {
  WindowRecord* record = findWindow(window);
  IconRecord* iconRecord = icon ? S().icons.find(icon) : nullptr;
  if (!record || !iconRecord || record->parent) return;
  record->icon = icon;
  // Laid out as _NET_WM_ICON wants it: width, height, then the pixels. The elements are long
  // because Xlib reads 32-bit items in that type whatever its real width.
  std::vector<unsigned long> data;
  data.push_back(static_cast<unsigned long>(iconRecord->width));
  data.push_back(static_cast<unsigned long>(iconRecord->height));
  for (std::uint32_t p : iconRecord->pixels) data.push_back(p);
  XChangeProperty(S().display, record->frame, S().netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  (void)big;
}

// ---- geometry ----

bool getClientRect(WindowHandle window, Rect& rect) {
  WindowRecord* record = findWindow(window);
  if (!record) return false;
  rect = {0, 0, record->clientWidth, record->clientHeight};
  return true;
}

bool getWindowRect(WindowHandle window, Rect& rect) {
  WindowRecord* record = findWindow(window);
  if (!record) return false;
  int x = 0, y = 0;
  ::Window child = 0;
  // Needed because `outer` of a child counts from its parent, and a window manager may have moved
  // a top-level frame.
  XTranslateCoordinates(S().display, record->frame, S().root, 0, 0, &x, &y, &child);
  rect = {x, y, x + record->outer.width(), y + record->outer.height()};
  return true;
}

void adjustWindowRectEx(Rect& rect, std::uint32_t style, bool hasMenu, std::uint32_t exStyle) {
  WindowRecord probe;
  probe.style = style;
  probe.exStyle = exStyle;
  // Stands for "has a menu". It is only compared with null, never followed.
  probe.menu = hasMenu ? reinterpret_cast<MenuHandle>(1) : nullptr;
  Insets insets = nonClientInsets(probe);
  rect.left -= insets.left;
  rect.top -= insets.top;
  rect.right += insets.right;
  rect.bottom += insets.bottom;
}

bool getWindowPlacement(WindowHandle window, Rect& rect) {
  WindowRecord* record = findWindow(window);
  if (!record) return false;
  rect = record->outer;
  return true;
}

Point clientToScreen(WindowHandle window, Point point) {
  WindowRecord* record = findWindow(window);
  if (!record) return point;
  Point origin = clientOrigin(*record);
  return {origin.x + point.x, origin.y + point.y};
}

// Messages go out last, after record, frame and client window agree on the new rectangle. Negative
// sizes are treated as 0.
bool moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint) {
  WindowRecord* record = findWindow(window);
  if (!record) return false;
  width = std::max(0, width);
  height = std::max(0, height);
  // Worked out against the old rectangle, so this must stay above the assignment to `outer`.
  bool moved = record->outer.left != x || record->outer.top != y;
  bool sized = record->outer.width() != width || record->outer.height() != height;
  record->outer = {x, y, x + width, y + height};
  XMoveResizeWindow(S().display, record->frame, x, y, std::max(1, width), std::max(1, height));
  if (!record->parent) {
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = std::max(1, width);
    hints.height = std::max(1, height);
    XSetWMNormalHints(S().display, record->frame, &hints);
  }
  layoutClient(*record);
  Insets insets = nonClientInsets(*record);
  if (moved) sendMessage(window, WM_MOVE, 0, makeLParam(x + insets.left, y + insets.top));
  // Looked up again because the WM_MOVE handler may have ended the window; the move itself was
  // done, so the result is still true.
  record = findWindow(window);
  if (!record) return true;
  if (sized) sendMessage(window, WM_SIZE, 0, makeLParam(record->clientWidth, record->clientHeight));
  if (repaint && findWindow(window)) {
    invalidateRect(window, nullptr, true);
    paintNonClient(*findWindow(window));
  }
  return true;
}

// Returns the earlier visibility, so false after showing a hidden window is the normal case.
// Asking for the state the window already has does nothing.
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
    // The focus may be on a child deep inside, so the top-level window of its holder is compared.
    if (s.focus && topLevelOf(s.focus) == window) s.focus = nullptr;
    return true;
  }
  if (wasVisible) return true;
  // Set before the message, so a handler that asks finds the window visible already.
  record->style |= WS_VISIBLE;
  sendMessage(window, WM_SHOWWINDOW, 1, 0);
  record = findWindow(window);
  if (!record) return false;
  XMapWindow(s.display, record->frame);
  if (!record->parent) {
    // Keep the requested position even without a window manager placing it.
    XMoveWindow(s.display, record->frame, record->outer.left, record->outer.top);
    // Doesn't pull the focus away from a window the user can see.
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

// Returns whether the window was disabled before.
bool enableWindow(WindowHandle window, bool enable) {
  WindowRecord* record = findWindow(window);
  if (!record) return false;
  bool wasDisabled = record->style & WS_DISABLED;
  if (enable) record->style &= ~WS_DISABLED;
  else record->style |= WS_DISABLED;
  // True exactly when the state changes: disabled before and enabled now, or the other way round.
  if (wasDisabled == enable) {
    if (!enable && S().capture == window) releaseCapture();
    sendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
  }
  return wasDisabled;
}

bool isWindowEnabled(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record && !(record->style & WS_DISABLED);
}

// ---- painting ----

void invalidateRect(WindowHandle window, const Rect* rect, bool erase) {
  WindowRecord* record = findWindow(window);
  if (!record) return;
  Rect r = rect ? *rect : Rect{0, 0, record->clientWidth, record->clientHeight};
  // Clipping comes before merging, so the stored area never reaches outside the client size at
  // that time.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, record->clientWidth);
  r.bottom = std::min(r.bottom, record->clientHeight);
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (record->hasInvalid) {
    // The union is one enclosing rectangle: two small corners, top left and bottom right, make the
    // whole client area invalid.
    record->invalid.left = std::min(record->invalid.left, r.left);
    record->invalid.top = std::min(record->invalid.top, r.top);
    record->invalid.right = std::max(record->invalid.right, r.right);
    record->invalid.bottom = std::max(record->invalid.bottom, r.bottom);
  } else {
    record->invalid = r;
    record->hasInvalid = true;
  }
  if (erase) record->eraseNeeded = true;
}

// Drops everything pending whatever rectangle is passed.
void validateRect(WindowHandle window, const Rect*) {
  WindowRecord* record = findWindow(window);
  if (!record) return;
  record->hasInvalid = false;
  record->eraseNeeded = false;
}

void updateWindow(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  // An invisible window keeps its invalid area, so a later call can still paint it.
  if (!record || !record->hasInvalid || !isVisibleOnScreen(*record)) return;
  sendMessage(window, WM_PAINT, 0, 0);
}

// Hands the invalid area to the caller and marks the window as painted. With CS_OWNDC the lasting
// context is used, otherwise a new one that endPaint deletes, so each call needs its endPaint.
DCHandle beginPaint(WindowHandle window, PaintInfo& paint) {
  WindowRecord* record = findWindow(window);
  paint = PaintInfo{};
  if (!record) return nullptr;
  bool ownDC = record->windowClass->description.style & CS_OWNDC;
  paint.dc = ownDC ? getDC(window) : createWindowDC(window);
  paint.rect = record->hasInvalid ? record->invalid : Rect{};
  bool erase = record->eraseNeeded;
  // Reset before WM_ERASEBKGND is sent; doing it afterwards would lose an area invalidated by that
  // handler.
  record->hasInvalid = false;
  record->eraseNeeded = false;
  if (erase) paint.erase = sendMessage(window, WM_ERASEBKGND, reinterpret_cast<WParam>(paint.dc), 0) == 0;
  return paint.dc;
}

void endPaint(WindowHandle window, const PaintInfo& paint) {
  WindowRecord* record = findWindow(window);
  if (paint.dc && (!record || paint.dc != record->ownDC)) deleteDC(paint.dc);
  // Sends the drawing requests to the server now instead of leaving them in Xlib's buffer.
  XFlush(S().display);
}

DCHandle getDC(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  if (!record) return nullptr;
  // The context is kept until destroyRecord deletes it, so callers share it and releaseDC leaves
  // it alone.
  if (!record->ownDC) record->ownDC = createWindowDC(window);
  return record->ownDC;
}

int releaseDC(WindowHandle window, DCHandle dc) {
  // A window keeps its own context; only the screen's is a separate one.
  if (!window) {
    DCRecord* record = findDC(dc);
    if (record && record->kind == DCKind::Screen) deleteDC(dc);
  }
  return 1;
}

// ---- capture and focus ----

WindowHandle setCapture(WindowHandle window) {
  State* s = state();
  if (!s || !findWindow(window)) return nullptr;
  WindowHandle old = s->capture;
  // Stored before the old holder is told, so its handler already sees the new one.
  s->capture = window;
  if (old && old != window) sendMessage(old, WM_CAPTURECHANGED, 0, toLParam(window));
  return old;
}

// The holder is cleared before the message, so a handler that calls this again finds no capture
// and the calls end. Returns true even if nobody had it.
bool releaseCapture() {
  State* s = state();
  if (!s) return false;
  WindowHandle old = s->capture;
  s->capture = nullptr;
  if (old) sendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

WindowHandle getCapture() {
  State* s = state();
  return s ? s->capture : nullptr;
}

// Changes this program's own record of the focus and makes no X request. Null takes the focus from
// the current window without giving it to another.
WindowHandle setFocus(WindowHandle window) {
  State* s = state();
  if (!s) return nullptr;
  if (window && !findWindow(window)) return nullptr;
  WindowHandle old = s->focus;
  if (old == window) return old;
  s->focus = window;
  if (old && findWindow(old)) sendMessage(old, WM_KILLFOCUS, reinterpret_cast<WParam>(window), 0);
  // The WM_KILLFOCUS handler may have moved the focus elsewhere; then this window must not be told
  // that it has it.
  if (window && s->focus == window) sendMessage(window, WM_SETFOCUS, reinterpret_cast<WParam>(old), 0);
  return old;
}

WindowHandle getFocus() {
  State* s = state();
  return s ? s->focus : nullptr;
}

// ---- system colours ----

ColorRef getSysColor(int index) {
  // The theme supplies most entries; the default makes the answer defined for all other numbers.
  switch (index) {
    case COLOR_WINDOW: return rgb(255, 255, 255);
    case COLOR_WINDOWTEXT: return rgb(0, 0, 0);
    case COLOR_HIGHLIGHT: return theme::selection;
    case COLOR_HIGHLIGHTTEXT: return rgb(255, 255, 255);
    case COLOR_3DFACE: return theme::face;
    case COLOR_3DSHADOW: return theme::darkBorder;
    case COLOR_GRAYTEXT: return theme::greyText;
    case COLOR_BTNTEXT: return theme::text;
    case COLOR_3DHILIGHT: return theme::light;
    case COLOR_3DDKSHADOW: return rgb(105, 100, 96);
    case COLOR_3DLIGHT: return theme::border;
    default: return theme::face;
  }
}

// One brush per index, made when first wanted and then shared, so callers get the same handle each
// time.
BrushHandle getSysColorBrush(int index) {
  State* s = state();
  if (!s) return nullptr;
  auto it = s->sysBrushes.find(index);
  if (it != s->sysBrushes.end()) return it->second;
  BrushHandle brush = createSolidBrush(getSysColor(index));
  if (BrushRecord* record = s->brushes.find(brush)) record->stock = true;
  s->sysBrushes[index] = brush;
  return brush;
}

::Window x11ClientWindow(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->client : 0;
}

// Makes events of a foreign X window count as the owner's. windowOfXWindow reports it as client,
// since it isn't the frame, and destroying the owner removes the entry.
void x11AdoptChildWindow(WindowHandle owner, ::Window child) {
  if (findWindow(owner) && child) S().byXWindow[child] = owner;
}

void x11ForgetChildWindow(::Window child) {
  // Checks for a display first, because S() would dereference null without one.
  if (state()) S().byXWindow.erase(child);
}

void syncDisplay() {
  // Waits until the server has handled all requests sent so far; False keeps the events that have
  // arrived in the queue.
  if (State* s = state()) XSync(s->display, False);
}

}  // namespace platform
