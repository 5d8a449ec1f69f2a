#pragma once

// The records behind the window system's and the drawing layer's handles. Internal to
// the platform layer: only platform sources include this header.

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Drawing.h"
#include "platform/WindowSystem.h"
#include "platform/linux/SharedImage.h"

typedef struct _cairo cairo_t;

namespace platform::detail {

// Handles are numbers above 2^32 (so that they never equal a packed pair of 16-bit
// values in an lParam), with the kind of object in the high bits; numbers are never
// reused, so a handle to a destroyed object is simply not found.
template <typename Record, typename Handle>
class HandleTable {
 public:
  explicit HandleTable(unsigned kind) : next(static_cast<std::uintptr_t>(kind) << 40) {}
  Handle add(std::unique_ptr<Record> record) {
    next += 16;
    auto handle = reinterpret_cast<Handle>(next);
    records[next] = std::move(record);
    return handle;
  }
  Record* find(Handle handle) const {
    auto it = records.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == records.end() ? nullptr : it->second.get();
  }
  void remove(Handle handle) { records.erase(reinterpret_cast<std::uintptr_t>(handle)); }
  template <typename Fn>
  void forEach(Fn&& fn) const {
    for (auto& [key, record] : records) fn(reinterpret_cast<Handle>(key), record.get());
  }

 private:
  std::uintptr_t next;
  std::unordered_map<std::uintptr_t, std::unique_ptr<Record>> records;
};

// ---- drawing objects ----
struct PenRecord {
  int style = PS_SOLID;
  int width = 1;
  ColorRef colour = 0;
  bool stock = false;
  int selections = 0;
  bool deletePending = false;
};
struct BrushRecord {
  ColorRef colour = 0;
  bool hollow = false;
  bool stock = false;
  int selections = 0;
  bool deletePending = false;
};
struct FontRecord {
  XftFont* font = nullptr;
  int height = 0;
  int escapement = 0;
  bool underline = false;
  bool stock = false;
  int selections = 0;
  bool deletePending = false;
  ~FontRecord();
};
struct BitmapRecord {
  Pixmap pixmap = 0;
  int width = 0;
  int height = 0;
  bool stock = false;
  int selections = 0;
  bool deletePending = false;
  // The pixmap's pixels read through shared memory, made on the first whole read.
  std::unique_ptr<SharedImage> shared;
  ~BitmapRecord();
};
struct PaletteRecord {
  std::vector<PaletteEntry> entries;
  int selections = 0;
  bool deletePending = false;
};

enum class DCKind { Window, Memory, Screen, Printer };

struct DCRecord {
  DCKind kind = DCKind::Window;
  WindowHandle window = nullptr;
  Drawable drawable = 0;
  GC gc = nullptr;
  XftDraw* xft = nullptr;
  Drawable xftDrawable = 0;
  PenHandle pen = nullptr;
  BrushHandle brush = nullptr;
  FontHandle font = nullptr;
  BitmapHandle bitmap = nullptr;
  PaletteHandle palette = nullptr;
  int rop = R2_COPYPEN;
  ColorRef textColour = 0;
  ColorRef backColour = 0xFFFFFF;
  int backMode = OPAQUE;
  unsigned textAlign = 0;
  Point position;
  // Printer pages: a cairo context whose units are printer dots.
  cairo_t* cairo = nullptr;
  int pageWidth = 0;
  int pageHeight = 0;
  int dotsPerInchX = 0;
  int dotsPerInchY = 0;
  ~DCRecord();
};

// ---- windows ----
struct ClassRecord {
  WindowClass description;
  std::string key;  // lower case
};

struct MenuItem {
  unsigned flags = 0;
  std::uintptr_t id = 0;
  MenuHandle popup = nullptr;
  std::string text;
};
struct MenuRecord {
  bool bar = false;
  std::vector<MenuItem> items;
  WindowHandle owner = nullptr;
};

struct ScrollState {
  int minimum = 0;
  int maximum = 100;
  unsigned page = 0;
  int position = 0;
  int trackPosition = 0;
  bool tracking = false;
  int pressedPart = 0;  // 0 none; see Controls.cpp
};

struct WindowRecord {
  WindowHandle handle = nullptr;
  const ClassRecord* windowClass = nullptr;
  WindowProc procedure = nullptr;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  WindowHandle parent = nullptr;
  std::vector<WindowHandle> children;
  std::intptr_t id = 0;
  std::string text;
  ::Window frame = 0;
  ::Window client = 0;
  Rect outer;  // in the parent's client coordinates (screen coordinates for a top-level window)
  int clientWidth = 0;
  int clientHeight = 0;
  bool hasInvalid = false;
  Rect invalid;
  bool eraseNeeded = false;
  std::map<std::string, std::intptr_t> properties;
  MenuHandle menu = nullptr;
  DCHandle ownDC = nullptr;
  IconHandle icon = nullptr;
  bool destroying = false;
  // Top-level windows: the smallest client area the desktop lets the user size it to,
  // and the outer rectangle to go back to when fullscreen ends.
  int minClientWidth = 0;
  int minClientHeight = 0;
  bool fullscreen = false;
  Rect beforeFullscreen;
  // Controls.
  unsigned buttonState = 0;
  bool buttonTracking = false;
  ScrollState scroll;
};

struct IconRecord {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

struct Insets {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct State {
  Display* display = nullptr;
  int screen = 0;
  ::Window root = 0;
  Visual* visual = nullptr;
  Colormap colormap = 0;
  int depth = 24;
  Atom wmProtocols = 0, wmDeleteWindow = 0, netWmName = 0, utf8String = 0, netWmIcon = 0;
  HandleTable<WindowRecord, WindowHandle> windows{1};
  HandleTable<DCRecord, DCHandle> contexts{2};
  HandleTable<PenRecord, PenHandle> pens{3};
  HandleTable<BrushRecord, BrushHandle> brushes{4};
  HandleTable<FontRecord, FontHandle> fonts{5};
  HandleTable<BitmapRecord, BitmapHandle> bitmaps{6};
  HandleTable<PaletteRecord, PaletteHandle> palettes{7};
  HandleTable<MenuRecord, MenuHandle> menus{8};
  HandleTable<IconRecord, IconHandle> icons{9};
  std::unordered_map<::Window, WindowHandle> byXWindow;
  // X windows made by other parts of the layer inside a client area (GL surfaces):
  // their exposures are repaints of that window's client area.
  std::unordered_map<::Window, WindowHandle> exposedFor;
  std::vector<std::unique_ptr<ClassRecord>> classes;
  std::vector<std::string> atoms;
  std::map<int, IconHandle> iconResources;
  WindowHandle capture = nullptr;
  WindowHandle focus = nullptr;
  std::map<int, PenHandle> stockPens;
  std::map<int, BrushHandle> stockBrushes;
  std::map<int, BrushHandle> sysBrushes;
  FontHandle systemFont = nullptr;
  std::vector<WindowHandle> creationOrder;
};

// Opens the display and sets up the layer; null when there is no display.
State* state();
// Same, for callers that already know a display exists.
State& S();

WindowRecord* findWindow(WindowHandle window);
DCRecord* findDC(DCHandle dc);
MenuRecord* findMenu(MenuHandle menu);
WindowHandle windowOfXWindow(::Window xWindow, bool* isClient = nullptr);
WindowHandle topLevelOf(WindowHandle window);
bool isVisibleOnScreen(const WindowRecord& record);
Insets nonClientInsets(const WindowRecord& record);
// The client area's origin on the screen.
Point clientOrigin(const WindowRecord& record);
void paintNonClient(WindowRecord& record);
// Tells the desktop where a top-level window is and how small the user may make it.
void setSizeHints(WindowRecord& record);
// Places the client X window inside the frame after a change of size or style.
void layoutClient(WindowRecord& record);
// The title the desktop shows for a top-level window (child windows have none).
void setTitleProperty(WindowRecord& record);
// The registered class of that name (names are compared without case), or null.
const ClassRecord* findClass(const char* name);

unsigned long pixelOf(ColorRef colour);
ColorRef colourOfPixel(unsigned long pixel);
XftFont* uiFont();
XftFont* boldUiFont();
constexpr int menuBarHeight = 26;

// The colours of the layer's own controls, after a current desktop's light theme.
namespace theme {
constexpr ColorRef face = rgb(246, 245, 244);
constexpr ColorRef border = rgb(205, 199, 194);
constexpr ColorRef darkBorder = rgb(154, 149, 144);
constexpr ColorRef light = rgb(255, 255, 255);
constexpr ColorRef text = rgb(46, 52, 54);
constexpr ColorRef greyText = rgb(146, 149, 149);
constexpr ColorRef selection = rgb(53, 132, 228);
constexpr ColorRef menu = rgb(255, 255, 255);
constexpr ColorRef trough = rgb(226, 223, 220);
constexpr ColorRef slider = rgb(140, 144, 145);
constexpr ColorRef sliderActive = rgb(53, 132, 228);
constexpr ColorRef arrow = rgb(90, 96, 98);
}  // namespace theme

// The messages this layer delivers from the display, in order.
void queueMessage(const Message& message);
// Another file for the loop to wait on: when it has something to read, the loop calls
// the handler (from within peek and wait, never from a handler of a window message).
void addPollSource(int fd, std::function<void()> handler);
void removePollSource(int fd);
bool timerSet(WindowHandle window, std::uintptr_t id);
void removeMessagesFor(WindowHandle window);
void removeTimersFor(WindowHandle window);
// Waits at most timeoutMs (−1 for ever) for a message; false on timeout.
bool waitMessage(Message& message, int timeoutMs);
std::uint32_t currentTime();

// Files dropped on a window (FileDrops.cpp): true when the event belonged to a drag.
bool fileDropEvent(XEvent& event);
std::vector<std::string> pathsOfUriList(const std::string& list);

// Menus drawn by this layer.
void paintMenuBar(WindowRecord& record);
bool menuBarClick(WindowRecord& record, int x, int y);
// Alt with a letter: opens the menu whose title marks that letter ("&File": f); false
// when no title of the window's bar marks it.
bool menuMnemonic(WindowRecord& topLevel, char letter);
bool menuTrackingEvent(XEvent& event);
bool menuTracking();
void closeMenus();
void destroyMenusOf(WindowHandle window);

// Built-in control procedures.
LResult buttonProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
LResult scrollBarProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
LResult staticProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam);

// Drawing helpers for the layer's own painting.
DCHandle createWindowDC(WindowHandle window);
// A printer page's context; drawing reaches the cairo context once it is set.
DCHandle createPrinterDC(int pageWidth, int pageHeight, int dotsPerInchX, int dotsPerInchY);
void drawText(DCHandle dc, XftFont* font, int x, int y, const std::string& text, ColorRef colour);
int textWidth(XftFont* font, const std::string& text);
void fillSolid(Drawable drawable, const Rect& rect, ColorRef colour);
void frameSolid(Drawable drawable, const Rect& rect, ColorRef colour);
void lineSolid(Drawable drawable, int x1, int y1, int x2, int y2, ColorRef colour, int width = 1);
void drawUiText(Drawable drawable, XftFont* font, int x, int baseline, const std::string& text, ColorRef colour);

}  // namespace platform::detail
