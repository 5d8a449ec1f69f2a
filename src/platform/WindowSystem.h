#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WindowTypes.h"

// Windows on the X display: classes with a window procedure, top-level and child
// windows, properties, geometry, capture and focus, the message queue with timers, and
// the menus and scroll bars drawn by this layer. Everything runs on one thread.
//
// A top-level window's outer rectangle holds its menu bar and its client area; the
// desktop's window manager adds the title bar around it. A child window's outer
// rectangle adds a 2-pixel sunken edge when it has WS_EX_CLIENTEDGE and a 1-pixel line
// with WS_BORDER.
//
// Three classes are always there, named case-insensitively: "Button" (an owner-drawn
// push button: BM_SETSTATE and BM_GETSTATE, a click sends WM_COMMAND with BN_CLICKED to
// the parent), "scrollbar" (SBS_HORZ or SBS_VERT; arrows, paging and thumb dragging
// send WM_HSCROLL or WM_VSCROLL to the parent with the bar's handle in lParam) and
// "static" (text with the SS_ alignments and frames; WM_CTLCOLORSTATIC asks the parent
// for a brush, with the device context in wParam and the control in lParam).

namespace platform {

// True when the display can be reached (opens it the first time).
bool windowSystemAvailable();

// ---- classes ----
struct WindowClass {
  std::uint32_t style = 0;
  WindowProc procedure = nullptr;
  IconHandle icon = nullptr;
  int cursor = IDC_ARROW;
  BrushHandle background = nullptr;
  std::string menuName;
  std::string name;
};
bool registerClass(const WindowClass& windowClass);
bool classExists(const char* name);
bool getClassInfo(const char* name, WindowClass& out);
IconHandle loadIcon(int resource);
IconHandle loadIcon(const char* name);
// Gives the icon of a resource number: width × height pixels, 0xAARRGGBB, row 0 on top.
void addIconResource(int resource, int width, int height, const std::uint32_t* pixels);
void destroyIcon(IconHandle icon);

// ---- windows ----
WindowHandle createWindow(std::uint32_t exStyle, const char* className, const char* title, std::uint32_t style,
                          int x, int y, int width, int height, WindowHandle parent, std::intptr_t childId);
bool destroyWindow(WindowHandle window);
bool isWindow(WindowHandle window);
WindowHandle getParent(WindowHandle window);
WindowHandle setParent(WindowHandle window, WindowHandle parent);
std::intptr_t getChildId(WindowHandle window);
// The window's children, in the order they were made.
std::vector<WindowHandle> childWindows(WindowHandle window);
std::string getClassName(WindowHandle window);

WindowProc getWindowProc(WindowHandle window);
WindowProc setWindowProc(WindowHandle window, WindowProc procedure);
LResult callWindowProc(WindowProc procedure, WindowHandle window, unsigned message, WParam wParam, LParam lParam);
LResult defWindowProc(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
LResult sendMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
bool postMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
void postQuitMessage(int exitCode);

// Named properties holding a pointer-sized value; 0 when absent.
void addAtom(const char* name);
bool setProp(WindowHandle window, const char* name, std::intptr_t value);
std::intptr_t getProp(WindowHandle window, const char* name);
std::intptr_t removeProp(WindowHandle window, const char* name);

std::uint32_t getStyle(WindowHandle window);
void setStyle(WindowHandle window, std::uint32_t style);
std::uint32_t getExStyle(WindowHandle window);
void setExStyle(WindowHandle window, std::uint32_t exStyle);
void setWindowText(WindowHandle window, const char* text);
std::string getWindowText(WindowHandle window);
void setWindowIcon(WindowHandle window, IconHandle icon, bool big);

// Client rectangle: (0, 0, width, height). Window rectangle: the outer rectangle in
// screen coordinates.
bool getClientRect(WindowHandle window, Rect& rect);
bool getWindowRect(WindowHandle window, Rect& rect);
// Grows a client rectangle to the outer rectangle of a window with this style.
void adjustWindowRectEx(Rect& rect, std::uint32_t style, bool hasMenu, std::uint32_t exStyle);
Point clientToScreen(WindowHandle window, Point point);
// The outer rectangle in the parent's client coordinates (screen coordinates for a top-level window).
bool getWindowPlacement(WindowHandle window, Rect& rect);
// Moves and sizes by the outer rectangle (in the parent's client coordinates for a child).
bool moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint);
bool showWindow(WindowHandle window, int command);
// Top-level windows: the smallest client area the user may size the window to (the
// desktop's window manager keeps to it).
void setMinimumClientSize(WindowHandle window, int width, int height);
// Top-level windows: covers the whole screen (asking the window manager, and by its own
// size where there is none), or goes back to where and how large it was.
bool setFullscreen(WindowHandle window, bool on);
bool isFullscreen(WindowHandle window);
// Top-level windows: files dragged from a file manager may be dropped on the window. A
// drop posts WM_DROPFILES to it; takeDroppedFiles then gives the local paths dropped
// (once).
void acceptFileDrops(WindowHandle window, bool accept);
std::vector<std::string> takeDroppedFiles(WindowHandle window);
bool isWindowVisible(WindowHandle window);
bool enableWindow(WindowHandle window, bool enable);
bool isWindowEnabled(WindowHandle window);

// Painting: an invalid rectangle per window produces WM_PAINT when the queue is empty.
void invalidateRect(WindowHandle window, const Rect* rect, bool erase);
void validateRect(WindowHandle window, const Rect* rect);
void updateWindow(WindowHandle window);
struct PaintInfo {
  DCHandle dc = nullptr;
  Rect rect;
  bool erase = false;
};
DCHandle beginPaint(WindowHandle window, PaintInfo& paint);
void endPaint(WindowHandle window, const PaintInfo& paint);
// The window's own device context (kept for the window's life).
DCHandle getDC(WindowHandle window);
int releaseDC(WindowHandle window, DCHandle dc);

WindowHandle setCapture(WindowHandle window);
bool releaseCapture();
WindowHandle getCapture();
WindowHandle setFocus(WindowHandle window);
WindowHandle getFocus();

bool setTimer(WindowHandle window, std::uintptr_t id, unsigned milliseconds);
bool killTimer(WindowHandle window, std::uintptr_t id);

// ---- the queue ----
// getMessage waits and returns false for WM_QUIT; peekMessage returns at once.
bool getMessage(Message& message);
bool peekMessage(Message& message, bool remove);
// Posts WM_CHAR after a WM_KEYDOWN that produced a character.
bool translateMessage(const Message& message);
LResult dispatchMessage(const Message& message);
// Sends what is buffered to the display and waits until it has been handled.
void syncDisplay();

// ---- menus ----
MenuHandle createMenu();
MenuHandle createPopupMenu();
bool destroyMenu(MenuHandle menu);
bool appendMenu(MenuHandle menu, unsigned flags, std::uintptr_t idOrPopup, const char* text);
bool insertMenu(MenuHandle menu, unsigned position, unsigned flags, std::uintptr_t idOrPopup, const char* text);
// Takes an item out of the menu (a sub-menu it opens is not destroyed).
bool removeMenu(MenuHandle menu, unsigned item, unsigned flags);
// The window grows by the bar's height so that its client area keeps its size.
bool setMenu(WindowHandle window, MenuHandle menu);
MenuHandle getMenu(WindowHandle window);
bool drawMenuBar(WindowHandle window);
int getMenuItemCount(MenuHandle menu);
// Copies at most size − 1 characters and a terminator; returns the length copied.
int getMenuString(MenuHandle menu, unsigned item, char* text, int size, unsigned flags);
unsigned getMenuState(MenuHandle menu, unsigned item, unsigned flags);
// Both return the previous state (−1 when the item does not exist).
int checkMenuItem(MenuHandle menu, unsigned item, unsigned flags);
int enableMenuItem(MenuHandle menu, unsigned item, unsigned flags);
// Where a menu bar title or an open popup's item lies on the screen, for tests that click it.
bool getMenuItemScreenRect(WindowHandle window, MenuHandle menu, unsigned position, Rect& rect);
// The popup menu open now, or null.
MenuHandle openPopupMenu();

// ---- scroll bars (SB_CTL: the control itself) ----
int setScrollInfo(WindowHandle window, int bar, const ScrollInfo& info, bool redraw);
bool getScrollInfo(WindowHandle window, int bar, ScrollInfo& info);
int setScrollPos(WindowHandle window, int bar, int position, bool redraw);
int getScrollPos(WindowHandle window, int bar);

// ---- system values ----
ColorRef getSysColor(int index);
BrushHandle getSysColorBrush(int index);

}  // namespace platform
