/*
 * Turns window events into calls of the callbacks set for them and runs a menu bar whose parts are
 * looked up by their texts. Mouse capture and the client size are dealt with before the callback
 * runs. Menu items with a callback share one table: an item's command identifier is firstCommand
 * plus its table index, and onCommand subtracts firstCommand to find the entry again. The order of
 * calls matters: createMenuBar, then addSubMenu, then the items, since a missing bar or sub-menu
 * is fatal.
 */
#include "toolkit/AppWindow.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "diagnostics/Diagnostics.h"
#include "platform/WindowSystem.h"

using namespace platform;

namespace {

// The result tells whether a callback was there, not what it did. With both kinds set, the plain
// one runs and the member one is skipped.
template <typename Plain, typename Member, typename... Args>
bool call(Plain plain, Member& member, Args... args) {
  if (plain) {
    plain(args...);
    return true;
  }
  if (member) {
    member(args...);
    return true;
  }
  return false;
}

}  // namespace

// CS_OWNDC gives the window a device context of its own; WS_CLIPCHILDREN keeps its drawing out of
// the areas of child windows.
AppWindow::AppWindow() {
  classDescription.classStyle |= CS_OWNDC;
  style |= WS_CLIPCHILDREN;
}

AppWindow::~AppWindow() {
  // The bar and its sub-menus go with the window when this object holds its last reference.
  if (isWindow(window) && getProp(window, "ReferenceCount") == 1) {
    menu = nullptr;
    subMenusUsed = 0;
  }
}

bool AppWindow::onDropFiles() { return call(DropFilesPlain, DropFilesMember, this); }

bool AppWindow::onClose() {
  // A close callback takes over the decision, so no quit message is posted. Without one, closing a
  // window that has no parent ends the message loop.
  if (call(ClosePlain, CloseMember, this)) return true;
  if (!parent) postQuitMessage(0);
  return false;
}

bool AppWindow::onSize(int width, int height, int) {
  // Recorded before the callback runs, so that the callback sees the new values; keepClientSize
  // relies on them later. If the query fails, the old ones stay.
  Rect client;
  if (getClientRect(window, client)) {
    clientWidth = client.width();
    clientHeight = client.height();
    left = client.left;
    top = client.top;
  }
  return call(SizePlain, SizeMember, width, height);
}

bool AppWindow::onMove(int x, int) { return call(MovePlain, MoveMember, x, top); }
bool AppWindow::onChar(int code, int repeat) { return call(CharPlain, CharMember, code, repeat); }

bool AppWindow::onKeyDown(int key, LParam keyData) {
  return call(KeyDownPlain, KeyDownMember, key, static_cast<int>(keyData));
}

bool AppWindow::onKeyUp(int key, LParam keyData) { return call(KeyUpPlain, KeyUpMember, key, static_cast<int>(keyData)); }

bool AppWindow::onLeftDown(int x, int y, int) {
  // With the mouse captured, moves and the release reach this window even when the pointer has
  // left it.
  setCapture(window);
  return call(LeftDownPlain, LeftDownMember, x, y);
}

bool AppWindow::onLeftUp(int x, int y, int) {
  // Released before the callback runs, so that a callback which captures the mouse itself keeps
  // it.
  releaseCapture();
  return call(LeftUpPlain, LeftUpMember, x, y);
}

bool AppWindow::onLeftDoubleClick(int x, int y, int) { return call(LeftDoubleClickPlain, LeftDoubleClickMember, x, y); }
bool AppWindow::onLeftDrag(int x, int y, int) { return call(LeftDragPlain, LeftDragMember, x, y); }

bool AppWindow::onRightDown(int x, int y, int) {
  setCapture(window);
  return call(RightDownPlain, RightDownMember, x, y);
}

bool AppWindow::onRightUp(int x, int y, int) {
  releaseCapture();
  return call(RightUpPlain, RightUpMember, x, y);
}

bool AppWindow::onRightDoubleClick(int x, int y, int) {
  return call(RightDoubleClickPlain, RightDoubleClickMember, x, y);
}

bool AppWindow::onRightDrag(int x, int y, int) { return call(RightDragPlain, RightDragMember, x, y); }

bool AppWindow::onMiddleDown(int x, int y, int) {
  setCapture(window);
  return call(MiddleDownPlain, MiddleDownMember, x, y);
}

bool AppWindow::onMiddleUp(int x, int y, int) {
  releaseCapture();
  return call(MiddleUpPlain, MiddleUpMember, x, y);
}

bool AppWindow::onMiddleDoubleClick(int x, int y, int) {
  return call(MiddleDoubleClickPlain, MiddleDoubleClickMember, x, y);
}

bool AppWindow::onMiddleDrag(int x, int y, int) { return call(MiddleDragPlain, MiddleDragMember, x, y); }
bool AppWindow::onMouseMove(int x, int y, int) { return call(MouseMovePlain, MouseMoveMember, x, y); }
bool AppWindow::onMouseWheel(int delta, int, int, int) { return call(MouseWheelPlain, MouseWheelMember, delta); }

bool AppWindow::onPaint(int l, int t, int r, int b) { return call(PaintPlain, PaintMember, l, t, r, b); }
bool AppWindow::onSetFocus(WindowHandle) { return call(SetFocusPlain, SetFocusMember, this); }
bool AppWindow::onKillFocus(WindowHandle) { return call(KillFocusPlain, KillFocusMember, this); }
bool AppWindow::onTimer(int id) { return call(TimerPlain, TimerMember, id); }

// A Command callback takes every command, and the item table is then not looked at. The plain one
// gets the identifier as it came, the member one gets it less firstCommand: for 0x8003 that is
// 0x8003 and 3.
bool AppWindow::onCommand(WindowHandle, int id, int) {
  if (CommandPlain) {
    CommandPlain(id);
    return true;
  }
  if (CommandMember) {
    CommandMember(id - firstCommand);
    return true;
  }
  int k = id - firstCommand;
  // The table has 100 entries: 0x8003 leads to entry 3, while 0x8064 gives 100 and is left
  // unhandled.
  if (k < 0 || k >= maxItemCallbacks) return false;
  ItemCallback& entry = itemCallbacks[k];
  if (entry.plain) {
    entry.plain(this);
    return true;
  }
  if (entry.member) {
    entry.member();
    return true;
  }
  return false;
}

// ---- menus ----

MenuHandle AppWindow::subMenu(int index) const {
  return index >= 0 && index < subMenusUsed ? subMenus[index].handle : nullptr;
}

void AppWindow::createMenuBar() {
  if (menu) return;
  menu = createMenu();
  setMenu(window, menu);
}

// A change to the bar can alter the room left for the client area, so the size last recorded by
// onSize is asked for again before the bar is redrawn.
void AppWindow::keepClientSize() {
  resize(clientWidth, clientHeight);
  drawMenuBar(window);
}

void AppWindow::addSubMenu(const char* title) {
  if (!menu) fatalError("No menu exists for window");
  if (subMenusUsed == maxSubMenus) fatalError("Too many sub-menus (Max = %d)", maxSubMenus);
  MenuHandle popup = createPopupMenu();
  // With MF_POPUP the identifier argument carries the handle of the popup menu, not a command
  // number.
  appendMenu(menu, MF_POPUP, reinterpret_cast<std::uintptr_t>(popup), title);
  subMenus[subMenusUsed].handle = popup;
  std::snprintf(subMenus[subMenusUsed].title, sizeof subMenus[subMenusUsed].title, "%s", title ? title : "");
  ++subMenusUsed;
  keepClientSize();
}

void AppWindow::addFileMenu() {
  addSubMenu("&File");
  MenuHandle first = subMenus[0].handle;
  appendMenu(first, MF_STRING, printCommand, "Print");
  appendMenu(first, MF_SEPARATOR, 0, nullptr);
  appendMenu(first, MF_STRING, exitCommand, "Exit");
}

namespace {

// Menus are addressed by their texts without the "&" that marks a mnemonic: "&File" is
// found as "File" (and as "&File"). At most 49 characters count.
std::string withoutMnemonic(const char* text) {
  std::string out;
  for (const char* c = text ? text : ""; *c && out.size() < 49; ++c) {
    // The character after an "&" is copied unseen, so "Cut && Paste" becomes "Cut & Paste". An "&"
    // at the very end marks nothing and is kept.
    if (*c == '&' && c[1]) ++c;
    out += *c;
  }
  return out;
}

bool sameMenuText(const char* a, const char* b) { return withoutMnemonic(a) == withoutMnemonic(b); }

}  // namespace

MenuHandle AppWindow::findSubMenu(const char* title) {
  // The first match in order of adding wins, so a later sub-menu with the same title is not
  // reached. No match is fatal, which lets callers use the handle unchecked.
  for (int i = 0; i < subMenusUsed; ++i)
    if (sameMenuText(subMenus[i].title, title)) return subMenus[i].handle;
  fatalError("No submenu exists with named \"%s\"", title ? title : "");
}

void AppWindow::addSeparator(const char* subMenuTitle) {
  appendMenu(findSubMenu(subMenuTitle), MF_SEPARATOR, 0, nullptr);
  keepClientSize();
}

void AppWindow::insertSeparator(const char* subMenuTitle, int position) {
  insertMenu(findSubMenu(subMenuTitle), static_cast<unsigned>(position), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  keepClientSize();
}

// The id counts from firstCommand and claims no table entry. The command goes to a Command
// callback or, without one, to the entry of that index, such as one set up by reserveMenuCallback.
void AppWindow::addMenuItem(const char* text, const char* subMenuTitle, int id) {
  appendMenu(findSubMenu(subMenuTitle), MF_STRING, static_cast<std::uintptr_t>(firstCommand + id), text);
}

// Does not claim the index it returns: the caller fills the entry and then raises callbackItems,
// or the next item would get the same one.
int AppWindow::nextCallbackItem() {
  // Past the table the identifiers would run into those of Exit and Print.
  if (callbackItems == maxItemCallbacks) fatalError("Too many menu items with callbacks (Max = %d)", maxItemCallbacks);
  return callbackItems;
}

void AppWindow::addMenuItem(const char* text, const char* subMenuTitle, WindowCallback callback) {
  MenuHandle popup = findSubMenu(subMenuTitle);
  nextCallbackItem();
  appendMenu(popup, MF_STRING, static_cast<std::uintptr_t>(firstCommand + callbackItems), text);
  itemCallbacks[callbackItems].plain = callback;
  ++callbackItems;
  keepClientSize();
}

void AppWindow::addMemberItem(const char* text, const char* subMenuTitle, std::function<void()> member, int position) {
  MenuHandle popup = findSubMenu(subMenuTitle);
  auto id = static_cast<std::uintptr_t>(firstCommand + nextCallbackItem());
  // A negative position means the end of the sub-menu; the member form of addMenuItem passes -1.
  if (position < 0) appendMenu(popup, MF_STRING, id, text);
  else insertMenu(popup, static_cast<unsigned>(position), MF_BYPOSITION | MF_STRING, id, text);
  itemCallbacks[callbackItems].member = std::move(member);
  ++callbackItems;
}

// With an index from reserveMenuCallback as id, an item can be taken out and put back without
// using up another table entry.
void AppWindow::insertMenuItem(const char* text, const char* subMenuTitle, int id, int position) {
  insertMenu(findSubMenu(subMenuTitle), static_cast<unsigned>(position), MF_BYPOSITION | MF_STRING,
             static_cast<std::uintptr_t>(firstCommand + id), text);
}

void AppWindow::insertMenuItem(const char* text, const char* subMenuTitle, WindowCallback callback, int position) {
  MenuHandle popup = findSubMenu(subMenuTitle);
  nextCallbackItem();
  insertMenu(popup, static_cast<unsigned>(position), MF_BYPOSITION | MF_STRING,
             static_cast<std::uintptr_t>(firstCommand + callbackItems), text);
  itemCallbacks[callbackItems].plain = callback;
  ++callbackItems;
  keepClientSize();
}

// The item's callback, if it had one, stays in the table and its index is not given out again, so
// the limit counts items ever added, not those present.
void AppWindow::removeMenuItemAt(const char* subMenuTitle, int position) {
  platform::removeMenu(findSubMenu(subMenuTitle), static_cast<unsigned>(position), MF_BYPOSITION);
}

void AppWindow::findItem(const char* item, const char* subMenuTitle, MenuHandle& found, int& position) {
  const char* wanted = item ? item : "";
  const char* title = subMenuTitle ? subMenuTitle : "";
  // Unlike findSubMenu, the search goes on to a later sub-menu of the same title when the first
  // does not hold the item. Within a sub-menu the lowest position wins.
  for (int i = 0; i < subMenusUsed; ++i) {
    if (!sameMenuText(subMenus[i].title, title)) continue;
    int count = getMenuItemCount(subMenus[i].handle);
    for (int p = 0; p < count; ++p) {
      char text[50];
      getMenuString(subMenus[i].handle, static_cast<unsigned>(p), text, sizeof text, MF_BYPOSITION);
      if (sameMenuText(text, wanted)) {
        found = subMenus[i].handle;
        position = p;
        return;
      }
    }
  }
  fatalError("Couldn't fined menu item named \"%s\" in menu \"%s\"", wanted, title);
}

void AppWindow::checkMenuItem(const char* item, const char* subMenuTitle, bool checked) {
  MenuHandle found = nullptr;
  int position = 0;
  findItem(item, subMenuTitle, found, position);
  // The platform:: prefix is needed, because the bare name would find this class's own method
  // first.
  platform::checkMenuItem(found, static_cast<unsigned>(position), MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool AppWindow::isMenuItemChecked(const char* item, const char* subMenuTitle) {
  MenuHandle found = nullptr;
  int position = 0;
  findItem(item, subMenuTitle, found, position);
  return getMenuState(found, static_cast<unsigned>(position), MF_BYPOSITION) & MF_CHECKED;
}

void AppWindow::enableMenuItem(const char* item, const char* subMenuTitle, bool enabled) {
  MenuHandle found = nullptr;
  int position = 0;
  findItem(item, subMenuTitle, found, position);
  platform::enableMenuItem(found, static_cast<unsigned>(position), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
}

bool AppWindow::isMenuItemEnabled(const char* item, const char* subMenuTitle) {
  MenuHandle found = nullptr;
  int position = 0;
  findItem(item, subMenuTitle, found, position);
  // Either flag counts as not enabled, though enableMenuItem itself sets just MF_GRAYED.
  return !(getMenuState(found, static_cast<unsigned>(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
}
