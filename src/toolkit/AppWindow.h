#pragma once

#include <functional>

#include "toolkit/Window.h"

// A window with a callback for each event, a menu bar addressed by names, and command
// dispatch. Each event looks first at its plain callback (a function), then at its
// member callback (an object and one of its member functions); the event counts as
// handled when one of them was called.
class AppWindow : public Window {
 public:
  static constexpr int maxSubMenus = 10;
  static constexpr int maxItemCallbacks = 100;
  static constexpr int firstCommand = 0x8000;

  using WindowCallback = void (*)(AppWindow* window);
  using PairCallback = void (*)(int a, int b);
  using IntCallback = void (*)(int value);
  using RectCallback = void (*)(int left, int top, int right, int bottom);

  AppWindow();
  ~AppWindow() override;

  bool onClose() override;
  bool onSize(int width, int height, int sizeType) override;
  bool onMove(int x, int y) override;
  bool onChar(int code, int repeat) override;
  bool onKeyDown(int key, platform::LParam keyData) override;
  bool onKeyUp(int key, platform::LParam keyData) override;
  bool onLeftDown(int x, int y, int keyFlags) override;
  bool onLeftUp(int x, int y, int keyFlags) override;
  bool onLeftDoubleClick(int x, int y, int keyFlags) override;
  bool onLeftDrag(int x, int y, int keyFlags) override;
  bool onRightDown(int x, int y, int keyFlags) override;
  bool onRightUp(int x, int y, int keyFlags) override;
  bool onRightDoubleClick(int x, int y, int keyFlags) override;
  bool onRightDrag(int x, int y, int keyFlags) override;
  bool onMiddleDown(int x, int y, int keyFlags) override;
  bool onMiddleUp(int x, int y, int keyFlags) override;
  bool onMiddleDoubleClick(int x, int y, int keyFlags) override;
  bool onMiddleDrag(int x, int y, int keyFlags) override;
  bool onMouseMove(int x, int y, int keyFlags) override;
  bool onMouseWheel(int delta, int x, int y, int keyFlags) override;
  bool onPaint(int left, int top, int right, int bottom) override;
  bool onSetFocus(platform::WindowHandle losing) override;
  bool onKillFocus(platform::WindowHandle gaining) override;
  bool onTimer(int id) override;
  bool onCommand(platform::WindowHandle control, int id, int notification) override;
  bool onDropFiles() override;

#define APPWINDOW_CALLBACK(Name, Type, ...)                                                    \
  virtual void set##Name##Callback(Type callback) { Name##Plain = callback; }                  \
  template <typename T>                                                                        \
  void set##Name##Callback(T* object, void (T::*function)(__VA_ARGS__)) {                     \
    Name##Member = [object, function](auto... args) { (object->*function)(args...); };        \
  }
  APPWINDOW_CALLBACK(Close, WindowCallback, AppWindow*)
  APPWINDOW_CALLBACK(Size, PairCallback, int, int)
  APPWINDOW_CALLBACK(Move, PairCallback, int, int)
  APPWINDOW_CALLBACK(Char, PairCallback, int, int)
  APPWINDOW_CALLBACK(KeyDown, PairCallback, int, int)
  APPWINDOW_CALLBACK(KeyUp, PairCallback, int, int)
  APPWINDOW_CALLBACK(LeftDown, PairCallback, int, int)
  APPWINDOW_CALLBACK(LeftUp, PairCallback, int, int)
  APPWINDOW_CALLBACK(LeftDoubleClick, PairCallback, int, int)
  APPWINDOW_CALLBACK(LeftDrag, PairCallback, int, int)
  APPWINDOW_CALLBACK(RightDown, PairCallback, int, int)
  APPWINDOW_CALLBACK(RightUp, PairCallback, int, int)
  APPWINDOW_CALLBACK(RightDoubleClick, PairCallback, int, int)
  APPWINDOW_CALLBACK(RightDrag, PairCallback, int, int)
  APPWINDOW_CALLBACK(MiddleUp, PairCallback, int, int)
  APPWINDOW_CALLBACK(MiddleDoubleClick, PairCallback, int, int)
  APPWINDOW_CALLBACK(MiddleDrag, PairCallback, int, int)
  APPWINDOW_CALLBACK(MouseMove, PairCallback, int, int)
  APPWINDOW_CALLBACK(Paint, RectCallback, int, int, int, int)
  APPWINDOW_CALLBACK(SetFocus, WindowCallback, AppWindow*)
  APPWINDOW_CALLBACK(KillFocus, WindowCallback, AppWindow*)
  APPWINDOW_CALLBACK(Command, IntCallback, int)
  APPWINDOW_CALLBACK(Timer, IntCallback, int)
  // The wheel's turn: +120 per notch away from the user, -120 toward.
  APPWINDOW_CALLBACK(MouseWheel, IntCallback, int)
  // Files were dropped on the window (see platform::acceptFileDrops).
  APPWINDOW_CALLBACK(DropFiles, WindowCallback, AppWindow*)
#undef APPWINDOW_CALLBACK

  // Menus addressed by the titles of sub-menus and the texts of items.
  virtual void createMenuBar();
  virtual void addSubMenu(const char* title);
  virtual void addFileMenu();
  virtual void addSeparator(const char* subMenu);
  virtual void insertSeparator(const char* subMenu, int position);
  virtual void addMenuItem(const char* text, const char* subMenu, int id);
  virtual void addMenuItem(const char* text, const char* subMenu, WindowCallback callback);
  template <typename T>
  void addMenuItem(const char* text, const char* subMenu, T* object, void (T::*function)()) {
    addMemberItem(text, subMenu, [object, function] { (object->*function)(); }, -1);
  }
  virtual void insertMenuItem(const char* text, const char* subMenu, int id, int position);
  virtual void insertMenuItem(const char* text, const char* subMenu, WindowCallback callback, int position);
  template <typename T>
  void insertMenuItem(const char* text, const char* subMenu, T* object, void (T::*function)(), int position) {
    addMemberItem(text, subMenu, [object, function] { (object->*function)(); }, position);
  }
  // A callback for items that come and go (inserted by identifier with the id-taking
  // insertMenuItem and taken out with removeMenuItemAt): returns the identifier to insert
  // them with.
  template <typename T>
  int reserveMenuCallback(T* object, void (T::*function)()) {
    int k = nextCallbackItem();
    itemCallbacks[k].member = [object, function] { (object->*function)(); };
    ++callbackItems;
    return k;
  }
  virtual void removeMenuItemAt(const char* subMenu, int position);
  // Titles and items are found by their texts; an "&" marking a mnemonic ("&File", Alt+F
  // opens it) does not count.
  virtual void checkMenuItem(const char* item, const char* subMenu, bool checked);
  virtual bool isMenuItemChecked(const char* item, const char* subMenu);
  virtual void enableMenuItem(const char* item, const char* subMenu, bool enabled);
  virtual bool isMenuItemEnabled(const char* item, const char* subMenu);

  platform::MenuHandle menuBar() const { return menu; }
  int subMenuCount() const { return subMenusUsed; }
  platform::MenuHandle subMenu(int index) const;

 protected:
  struct ItemCallback {
    WindowCallback plain = nullptr;
    std::function<void()> member;
  };
  struct SubMenu {
    platform::MenuHandle handle = nullptr;
    char title[51] = {};
  };

  platform::MenuHandle findSubMenu(const char* title);
  // Finds the item by text; fatal when no sub-menu of that title holds it.
  void findItem(const char* item, const char* subMenu, platform::MenuHandle& found, int& position);
  void keepClientSize();
  void addMemberItem(const char* text, const char* subMenu, std::function<void()> member, int position);
  // The table index of the next item with a callback; fatal when the table is full.
  int nextCallbackItem();

  std::function<void(AppWindow*)> CloseMember, SetFocusMember, KillFocusMember, DropFilesMember;
  std::function<void(int, int)> SizeMember, MoveMember, CharMember, KeyDownMember, KeyUpMember, LeftDownMember,
      LeftUpMember, LeftDoubleClickMember, LeftDragMember, RightDownMember, RightUpMember, RightDoubleClickMember,
      RightDragMember, MiddleUpMember, MiddleDoubleClickMember, MiddleDragMember, MouseMoveMember;
  std::function<void(int, int, int, int)> PaintMember;
  std::function<void(int)> CommandMember, TimerMember, MouseWheelMember;
  WindowCallback ClosePlain = nullptr, SetFocusPlain = nullptr, KillFocusPlain = nullptr, DropFilesPlain = nullptr;
  PairCallback SizePlain = nullptr, MovePlain = nullptr, CharPlain = nullptr, KeyDownPlain = nullptr,
               KeyUpPlain = nullptr, LeftDownPlain = nullptr, LeftUpPlain = nullptr, LeftDoubleClickPlain = nullptr,
               LeftDragPlain = nullptr, RightDownPlain = nullptr, RightUpPlain = nullptr,
               RightDoubleClickPlain = nullptr, RightDragPlain = nullptr, MiddleUpPlain = nullptr,
               MiddleDoubleClickPlain = nullptr, MiddleDragPlain = nullptr, MouseMovePlain = nullptr;
  RectCallback PaintPlain = nullptr;
  IntCallback CommandPlain = nullptr, TimerPlain = nullptr, MouseWheelPlain = nullptr;
  // There is no callback for the middle button going down; its event still captures the mouse.
  std::function<void(int, int)> MiddleDownMember;
  PairCallback MiddleDownPlain = nullptr;

  SubMenu subMenus[maxSubMenus];
  int subMenusUsed = 0;
  int callbackItems = 0;
  ItemCallback itemCallbacks[maxItemCallbacks];
};
