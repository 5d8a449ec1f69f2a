// Real windows driven with synthetic pointer input.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ToolkitTesting.h"
#include "platform/testing/TestInput.h"
#include "support/TestSupport.h"
#include "toolkit/AppWindow.h"
#include "toolkit/Bitmap.h"
#include "toolkit/BitmapButton.h"
#include "toolkit/ScrollBar.h"

using namespace platform;
using toolkittest::pump;
using toolkittest::pumpUntil;

namespace {

class Input : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so a display without the
    // extension fails here and not in waits for input that never arrives.
    ASSERT_TRUE(testInputAvailable()) << "the display has no test extension";
    window.create(100, 100, 320, 200, true);
    pump();
  }
  AppWindow window;
};

Point centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Counts calls of choose, which is a plain function and cannot reach a test's locals. It outlives
// each test, so a test resets it before clicking.
int chosen = 0;
void choose(AppWindow*) { ++chosen; }

TEST_F(Input, ClickingAMenuItemRunsItsCallback) {
  window.createMenuBar();
  window.addSubMenu("File");
  window.addSubMenu("Demo");
  window.addMenuItem("Hello", "Demo", choose);
  window.addMenuItem("Greyed", "Demo", choose);
  window.enableMenuItem("Greyed", "Demo", false);
  pump();
  chosen = 0;
  Rect title;
  // Index 1 is the position of "Demo" in the bar, the same index that subMenu takes.
  ASSERT_TRUE(getMenuItemScreenRect(window.windowHandle(), window.menuBar(), 1, title));
  Point p = centre(title);
  testClick(p.x, p.y);
  ASSERT_TRUE(pumpUntil([&] { return openPopupMenu() == window.subMenu(1); }));
  // A greyed item does nothing and leaves the menu open.
  Rect greyed;
  ASSERT_TRUE(getMenuItemScreenRect(window.windowHandle(), window.subMenu(1), 1, greyed));
  p = centre(greyed);
  testClick(p.x, p.y);
  // There is no event to wait for when nothing should happen, so a fixed time is given for a wrong
  // callback to show up.
  pump(100);
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(openPopupMenu(), window.subMenu(1));
  Rect item;
  ASSERT_TRUE(getMenuItemScreenRect(window.windowHandle(), window.subMenu(1), 0, item));
  p = centre(item);
  testClick(p.x, p.y);
  EXPECT_TRUE(pumpUntil([] { return chosen == 1; }));
  EXPECT_EQ(openPopupMenu(), nullptr);
}

TEST_F(Input, ClickingOutsideAnOpenMenuClosesIt) {
  window.createMenuBar();
  window.addSubMenu("Demo");
  window.addMenuItem("Hello", "Demo", choose);
  pump();
  chosen = 0;
  Rect title;
  ASSERT_TRUE(getMenuItemScreenRect(window.windowHandle(), window.menuBar(), 0, title));
  Point p = centre(title);
  testClick(p.x, p.y);
  ASSERT_TRUE(pumpUntil([&] { return openPopupMenu() != nullptr; }));
  // Near the lower right corner of the 320 × 200 client area, away from the menu, which opens at
  // the upper left.
  Point far = clientToScreen(window.windowHandle(), {300, 180});
  testClick(far.x, far.y);
  EXPECT_TRUE(pumpUntil([] { return openPopupMenu() == nullptr; }));
  EXPECT_EQ(chosen, 0);
}

// Kept outside the test so that the bar's callbacks can fill them without capturing anything.
std::vector<int> tracked, scrolled;

TEST_F(Input, DraggingTheThumbReportsTrackPositionsThenTheFinalPosition) {
  ScrollBar bar;
  bar.create(&window, 0, 180, 320, 16, 0, 99, 0, 10, false);
  tracked.clear();
  scrolled.clear();
  bar.setTrackCallback([](int p) { tracked.push_back(p); });
  bar.setScrollCallback([](int p) { scrolled.push_back(p); });
  pump();
  // Arrows are as long as the bar is thick; the thumb starts right after the left one.
  Point grab = clientToScreen(bar.windowHandle(), {16 + 8, 8});
  // The drag runs on a second thread because this one has to handle events while the pointer
  // moves.
  std::thread hand([grab] {
    testMovePointer(grab.x, grab.y);
    testButton(1, true);
    for (int step = 1; step <= 10; ++step) {
      // The pauses let the moves be handled one by one; the test needs at least three separate
      // track reports.
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      testMovePointer(grab.x + step * 14, grab.y + 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    testButton(1, false);
  });
  bool done = pumpUntil([] { return !scrolled.empty(); }, 5000);
  // Joined before the first assertion: leaving the test with the thread still joinable would end
  // the whole program.
  hand.join();
  pump();
  ASSERT_TRUE(done);
  ASSERT_GE(tracked.size(), 3u);
  // Strictly rising, so a position must not be reported twice in a row either.
  for (size_t i = 1; i < tracked.size(); ++i) EXPECT_GT(tracked[i], tracked[i - 1]);
  // 140 pixels of a trough of 288 − thumb pixels, over 99 positions.
  EXPECT_GT(tracked.back(), 40);
  // Even with a thumb of no length the drag covers 140 × 99 / 288, about 48 positions, so 40 is a
  // lower bound with some room. 99 would mean the thumb had hit the end.
  EXPECT_LT(tracked.back(), 99);
  EXPECT_EQ(scrolled.front(), tracked.back());
  EXPECT_EQ(bar.position(), tracked.back());
}

TEST_F(Input, ClickingTheArrowAndTheTroughStepsThePosition) {
  ScrollBar bar;
  bar.create(&window, 0, 180, 320, 16, 0, 99, 0, 10, false);
  scrolled.clear();
  bar.setScrollCallback([](int p) { scrolled.push_back(p); });
  pump();
  Point arrow = clientToScreen(bar.windowHandle(), {320 - 8, 8});
  testClick(arrow.x, arrow.y);
  // One click produces at least two reports. Waiting for both keeps the second from arriving after
  // the list is cleared for the trough.
  ASSERT_TRUE(pumpUntil([] { return scrolled.size() >= 2; }));
  EXPECT_EQ(scrolled.front(), 1);
  EXPECT_EQ(bar.position(), 1);
  scrolled.clear();
  Point trough = clientToScreen(bar.windowHandle(), {250, 8});
  testClick(trough.x, trough.y);
  ASSERT_TRUE(pumpUntil([] { return scrolled.size() >= 2; }));
  // The trough moves by the page of 10 given to create, from the position 1 that the arrow left: 1
  // + 10 = 11.
  EXPECT_EQ(scrolled.front(), 11);
}

int clicks = 0;

TEST_F(Input, ClickingABitmapButtonRunsItsCallback) {
  testsupport::TempDir dir;
  Bitmap picture(nullptr, 8, 8);
  std::string file = dir.file("play.bmp");
  picture.save(file.c_str());
  BitmapButton button;
  button.create(&window, 10, 10, 20, 20, file.c_str());
  clicks = 0;
  button.setClickCallback([] { ++clicks; });
  pump();
  Point p = clientToScreen(button.windowHandle(), {10, 10});
  testClick(p.x, p.y);
  EXPECT_TRUE(pumpUntil([] { return clicks == 1; }));
  // Pressed, then released outside: no click.
  testMovePointer(p.x, p.y);
  testButton(1, true);
  pump();
  // 100 pixels away in both directions is well outside the 20 × 20 button. The count must stay at
  // the 1 of the first click.
  testMovePointer(p.x + 100, p.y + 100);
  testButton(1, false);
  pump(100);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Input, KeysArriveWithVirtualKeyCodesAndCharacters) {
  // Static, so the callbacks can use them without capturing, and therefore cleared in case the
  // test is run more than once.
  static std::vector<int> downs, ups, chars;
  downs.clear();
  ups.clear();
  chars.clear();
  window.setKeyDownCallback([](int key, int) { downs.push_back(key); });
  window.setKeyUpCallback([](int key, int) { ups.push_back(key); });
  window.setCharCallback([](int code, int) { chars.push_back(code); });
  Point p = clientToScreen(window.windowHandle(), {50, 50});
  // The click comes before the keys so that this window is the one to receive them.
  testClick(p.x, p.y);
  pump();
  for (const char* key : {"Control_L", "o", "space", "Left", "Down"}) {
    testKey(key, true);
    testKey(key, false);
  }
  EXPECT_TRUE(pumpUntil([] { return ups.size() >= 5; }));
  // A letter's key code is that of its capital, 79 for O, while the character callback gets the
  // small 'o'. Control and the arrows produce no character, so chars holds two entries for five
  // keys.
  EXPECT_EQ(downs, (std::vector<int>{17, 79, 32, 37, 40}));
  EXPECT_EQ(ups, (std::vector<int>{17, 79, 32, 37, 40}));
  EXPECT_EQ(chars, (std::vector<int>{'o', ' '}));
}

TEST_F(Input, WheelNotchesReachTheWindowUnderThePointer) {
  static std::vector<int> turns;
  turns.clear();
  AppWindow child;
  child.create(&window, 0, 0, 100, 100);
  child.setMouseWheelCallback([](int delta) { turns.push_back(delta); });
  pump();
  Point p = clientToScreen(child.windowHandle(), {50, 50});
  testMovePointer(p.x, p.y);
  pump();
  // In X, buttons 4 and 5 are the wheel turned up and down. Each press stands for one notch,
  // reported as 120 or -120.
  for (int button : {4, 4, 5}) {
    testButton(button, true);
    testButton(button, false);
  }
  EXPECT_TRUE(pumpUntil([] { return turns.size() >= 3; }));
  EXPECT_EQ(turns, (std::vector<int>{120, 120, -120}));
}

}  // namespace
