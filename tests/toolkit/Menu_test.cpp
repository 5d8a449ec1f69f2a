/*
 * Builds menus on a window and checks them by two routes. The platform's menu calls read back
 * texts, states and counts, while WM_COMMAND messages sent to the window take the place of clicks.
 * Commands are numbered from 0x8000: an item with a callback gets the next free place in a table
 * of 100, and an item with an identifier of its own gets that number added. The plain callbacks
 * write to one shared list, which a test must clear before it sends anything.
 */
#include <vector>

#include "ToolkitTesting.h"
#include "platform/WindowSystem.h"
#include "toolkit/AppWindow.h"

using namespace platform;

namespace {

// Each test starts with a new window whose menu bar is still empty. The bar has to exist before
// the first addSubMenu, which is fatal on a window without one.
class Menus : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window.create(20, 20, 200, 120, false);
    window.createMenuBar();
  }
  AppWindow window;
};

// Records which callback ran and in what order, so a test can tell the right callback from merely
// any callback.
std::vector<int> chosen;
void chooseA(AppWindow*) { chosen.push_back(1); }
void chooseB(AppWindow*) { chosen.push_back(2); }

TEST_F(Menus, FileMenuGoesToTheFirstSubMenuAndTheNewFileMenuStaysEmpty) {
  window.addSubMenu("Animation");
  window.addFileMenu();
  ASSERT_EQ(window.subMenuCount(), 2);
  MenuHandle first = window.subMenu(0);
  // Print, a separator and Exit make three entries.
  ASSERT_EQ(getMenuItemCount(first), 3);
  char text[50];
  getMenuString(first, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "Print");
  EXPECT_TRUE(getMenuState(first, 1, MF_BYPOSITION) & MF_SEPARATOR);
  getMenuString(first, 2, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "Exit");
  EXPECT_EQ(getMenuItemCount(window.subMenu(1)), 0);
  // The items carry the identifiers the window itself handles.
  getMenuString(first, Window::exitCommand, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Exit");
  getMenuString(first, Window::printCommand, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Print");
}

TEST_F(Menus, CallbackItemsAreNumberedAcrossSubMenus) {
  window.addSubMenu("One");
  window.addSubMenu("Two");
  window.addMenuItem("A", "One", chooseA);
  window.addMenuItem("B", "Two", chooseB);
  chosen.clear();
  // Sent in reverse order, so the expected {2, 1} shows that the number picks the callback. The
  // item in "Two" is 0x8001 because counting does not start again with each sub-menu.
  sendMessage(window.windowHandle(), WM_COMMAND, 0x8001, 0);
  sendMessage(window.windowHandle(), WM_COMMAND, 0x8000, 0);
  EXPECT_EQ(chosen, (std::vector<int>{2, 1}));
  // Outside the table, or an empty entry: not handled.
  EXPECT_FALSE(window.onCommand(nullptr, 0x8002, 0));
  EXPECT_FALSE(window.onCommand(nullptr, 0x7FFF, 0));
}

struct Owner {
  int opened = 0;
  void open() { ++opened; }
};

TEST_F(Menus, MemberItemsAndIdentifierItems) {
  window.addSubMenu("File");
  Owner owner;
  window.addMenuItem("Open\tCtrl+O", "File", &owner, &Owner::open);
  window.addMenuItem("Save", "File", 7);
  // Inserting at 0 and then a separator at 1 pushes "Open" down to position 2 and "Save" to 3.
  window.insertMenuItem("First", "File", 9, 0);
  window.insertSeparator("File", 1);
  static std::vector<int> commands;
  commands.clear();
  sendMessage(window.windowHandle(), WM_COMMAND, 0x8000, 0);
  // Read from the local object, so the callback must run on it and not on a copy. The owner
  // therefore has to live as long as its command can still be sent.
  EXPECT_EQ(owner.opened, 1);
  window.setCommandCallback([](int id) { commands.push_back(id); });
  sendMessage(window.windowHandle(), WM_COMMAND, 0x8007, 0);
  // The command callback gets the full command number, 0x8007, and not the 7 the item was added
  // with. It also shows that an item without a callback of its own ends up there.
  EXPECT_EQ(commands, std::vector<int>{0x8007});
  char text[50];
  getMenuString(window.subMenu(0), 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "First");
  EXPECT_TRUE(getMenuState(window.subMenu(0), 1, MF_BYPOSITION) & MF_SEPARATOR);
  getMenuString(window.subMenu(0), 2, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "Open\tCtrl+O");
}

// A title or item that marks its mnemonic ("&File") is found by its text with or
// without the mark; reserved callbacks serve items that come and go.
TEST_F(Menus, MnemonicMarksDoNotCountWhenItemsAreFoundAndItemsComeAndGo) {
  window.addFileMenu();
  window.addSubMenu("&Mouse");
  window.addMenuItem("&Rotate", "Mouse", 1);
  window.checkMenuItem("Rotate", "&Mouse", true);
  EXPECT_TRUE(window.isMenuItemChecked("&Rotate", "Mouse"));
  char text[50];
  getMenuString(window.menuBar(), 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&File");
  Owner owner;
  // Takes a place in the callback table without making an item. The returned identifier counts
  // from 0, so firstCommand is added to get the number a message carries.
  int id = window.reserveMenuCallback(&owner, &Owner::open);
  window.insertMenuItem("&1 recent.vsc", "File", id, 0);
  // The three entries of the file menu plus the inserted one.
  EXPECT_EQ(getMenuItemCount(window.subMenu(0)), 4);
  sendMessage(window.windowHandle(), WM_COMMAND, static_cast<WParam>(AppWindow::firstCommand + id), 0);
  EXPECT_EQ(owner.opened, 1);
  window.removeMenuItemAt("File", 0);
  ASSERT_EQ(getMenuItemCount(window.subMenu(0)), 3);
  getMenuString(window.subMenu(0), 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "Print");
  // The callback stays for the next item inserted with its identifier.
  window.insertMenuItem("&1 other.vsc", "File", id, 0);
  sendMessage(window.windowHandle(), WM_COMMAND, static_cast<WParam>(AppWindow::firstCommand + id), 0);
  EXPECT_EQ(owner.opened, 2);
}

TEST_F(Menus, CheckFindsTheItemInTheSecondSubMenuOfTheSameTitle) {
  window.addSubMenu("Mouse");
  window.addSubMenu("Mouse");
  window.addMenuItem("Rotate", "Mouse", 1);
  // Added through the platform because addMenuItem goes by title and would reach the first "Mouse"
  // again. "Translate" then exists only in the second, at position 0.
  appendMenu(window.subMenu(1), MF_STRING, 0x8002, "Translate");
  window.checkMenuItem("Translate", "Mouse", true);
  EXPECT_TRUE(window.isMenuItemChecked("Translate", "Mouse"));
  EXPECT_TRUE(getMenuState(window.subMenu(1), 0, MF_BYPOSITION) & MF_CHECKED);
  // Checking one item must not spill over to the item in the other sub-menu of the same title.
  EXPECT_FALSE(window.isMenuItemChecked("Rotate", "Mouse"));
  window.checkMenuItem("Translate", "Mouse", false);
  EXPECT_FALSE(window.isMenuItemChecked("Translate", "Mouse"));
}

TEST_F(Menus, EnablingAndGreying) {
  window.addSubMenu("Animation");
  window.addMenuItem("Next Scene\tSpace", "Animation", 3);
  EXPECT_TRUE(window.isMenuItemEnabled("Next Scene\tSpace", "Animation"));
  window.enableMenuItem("Next Scene\tSpace", "Animation", false);
  EXPECT_FALSE(window.isMenuItemEnabled("Next Scene\tSpace", "Animation"));
  window.enableMenuItem("Next Scene\tSpace", "Animation", true);
  EXPECT_TRUE(window.isMenuItemEnabled("Next Scene\tSpace", "Animation"));
}

TEST_F(Menus, TheBarKeepsTheClientSize) {
  Rect before, after;
  getClientRect(window.windowHandle(), before);
  window.addSubMenu("File");
  window.addSubMenu("Help");
  getClientRect(window.windowHandle(), after);
  // Compared with the size given to create and not only with the earlier reading, so a bar that
  // had already taken height while empty would be noticed too.
  EXPECT_EQ(after.width(), 200);
  EXPECT_EQ(after.height(), 120);
  EXPECT_EQ(before.height(), 120);
}

TEST_F(Menus, FatalMessages) {
  // Needs a window of its own, since the fixture's already has a menu bar.
  AppWindow bare;
  bare.create(0, 0, 50, 50, false);
  EXPECT_FATAL(bare.addSubMenu("File"), "No menu exists for window");
  // Ten is still allowed, and so are equal titles. Only the next one is fatal.
  for (int i = 0; i < 10; ++i) window.addSubMenu("M");
  EXPECT_FATAL(window.addSubMenu("Eleventh"), "Too many sub-menus \\(Max = 10\\)");
  EXPECT_FATAL(window.addMenuItem("Open", "Nope", 1), "No submenu exists with named \"Nope\"");
  // Gives "M" one item, so that the search for "Close" fails on the item's text and not for want
  // of items.
  window.addMenuItem("Open", "M", 1);
  EXPECT_FATAL(window.checkMenuItem("Close", "M", true), "Couldn't fined menu item named \"Close\" in menu \"M\"");
  // An unknown sub-menu gives the same message as an unknown item here, unlike in addMenuItem,
  // which names the sub-menu.
  EXPECT_FATAL(window.isMenuItemEnabled("Open", "Other"), "Couldn't fined menu item named \"Open\" in menu \"Other\"");
}

TEST_F(Menus, TheHundredAndFirstCallbackItemIsFatalRatherThanBecomingExit) {
  window.addSubMenu("Many");
  // Fills the table exactly: places 0 to 99, commands 0x8000 to 0x8063. The three calls below use
  // a function, a member and an insertion, and all of them must meet the same limit.
  for (int i = 0; i < 100; ++i) window.addMenuItem("Item", "Many", chooseA);
  Owner owner;
  EXPECT_FATAL(window.addMenuItem("Extra", "Many", chooseB), "Too many menu items with callbacks \\(Max = 100\\)");
  EXPECT_FATAL(window.addMenuItem("Extra", "Many", &owner, &Owner::open),
               "Too many menu items with callbacks \\(Max = 100\\)");
  EXPECT_FATAL(window.insertMenuItem("Extra", "Many", chooseB, 0), "Too many menu items with callbacks \\(Max = 100\\)");
  // The last item of the table still reaches its callback.
  chosen.clear();
  // 0x8063 is 0x8000 + 99, the last place, which the refused items must not have overwritten:
  // chooseA adds 1, while chooseB would add 2.
  sendMessage(window.windowHandle(), WM_COMMAND, 0x8063, 0);
  EXPECT_EQ(chosen, std::vector<int>{1});
}

}  // namespace
