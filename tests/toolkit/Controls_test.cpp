/*
 * Drives the toolkit's scroll bars, bitmap buttons and static labels inside a real parent window.
 * User actions are imitated by sending the parent the messages that a control would send it, or by
 * sending state messages to the control itself. Results are read back from window styles and text,
 * scroll information, callbacks and single pixels. Painting happens while messages are handled, so
 * the tests call pump before they read pixels.
 */
#include <climits>
#include <string>
#include <vector>

#include "ToolkitTesting.h"
#include "platform/Drawing.h"
#include "support/TestSupport.h"
#include "toolkit/AppWindow.h"
#include "toolkit/Bitmap.h"
#include "toolkit/BitmapButton.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/Static.h"

using namespace platform;
using toolkittest::pump;

namespace {

class Controls : public toolkittest::ToolkitTest {
 protected:
  // The base SetUp has to come first, and the parent must exist before a test creates controls in
  // it. As a fixture member, parent outlives the controls, which are locals of the test bodies.
  void SetUp() override {
    ToolkitTest::SetUp();
    parent.create(40, 40, 300, 200, true);
    pump();
  }
  AppWindow parent;
};

// Plain function callbacks cannot carry state, so they record into these globals. They keep their
// contents between tests and must be cleared before use.
std::vector<int> tracked, scrolled;
void onTrack(int p) { tracked.push_back(p); }
void onScrolled(int p) { scrolled.push_back(p); }

// Asks the window system itself instead of the ScrollBar object, so a test can compare the two.
// SB_CTL says that the handle is the scroll bar, not a window that has one.
ScrollInfo infoOf(ScrollBar& bar) {
  ScrollInfo info;
  info.mask = SIF_ALL;
  getScrollInfo(bar.windowHandle(), SB_CTL, info);
  return info;
}

// A thumb one page long can travel only to maximum - page + 1, so the bar stores last + page - 1
// as its maximum. Here 99 + 10 - 1 = 108, and after setLast(90) it is 99. The starting position
// INT_MIN ends up at the lower end, 0.
TEST_F(Controls, ScrollBarRangeEndsAtTheLastReachablePosition) {
  ScrollBar bar;
  bar.create(&parent, 0, 180, 300, 16, 0, 99, INT_MIN, 10, false);
  ScrollInfo info = infoOf(bar);
  EXPECT_EQ(info.minimum, 0);
  EXPECT_EQ(info.maximum, 108);
  EXPECT_EQ(info.page, 10u);
  EXPECT_EQ(bar.last(), 99);
  EXPECT_EQ(bar.position(), 0);
  bar.setLast(90);
  EXPECT_EQ(bar.last(), 90);
  EXPECT_EQ(infoOf(bar).maximum, 99);
  bar.setPage(9);
  // The range is worked out with the page set just before: 90 + 9 - 1 = 98.
  bar.setRange(0, 90);
  EXPECT_EQ(infoOf(bar).maximum, 98);
  EXPECT_EQ(bar.last(), 90);
  bar.setPosition(500);
  EXPECT_EQ(bar.position(), 90);
}

// Two limits are at work. The requested position is cut to the stored maximum of 108 and passed to
// the callback, while the bar itself stops at 99, the last reachable position. Paging down asks
// for 99 + 10 = 109, which is above 108 and so prints the line.
TEST_F(Controls, PagingPastTheEndPrintsMaxDataAndReportsTheClampedPosition) {
  ScrollBar bar;
  bar.create(&parent, 0, 180, 300, 16, 0, 99, 99, 10, false);
  tracked.clear();
  scrolled.clear();
  bar.setTrackCallback(onTrack);
  bar.setScrollCallback(onScrolled);
  WindowHandle h = bar.windowHandle();
  std::string out = testsupport::captureStdout(
      [&] { sendMessage(parent.windowHandle(), WM_HSCROLL, makeWParam(SB_PAGEDOWN, 0), toLParam(h)); });
  EXPECT_EQ(out, "Max Data: 109\t108\n");
  EXPECT_EQ(scrolled, std::vector<int>{108});
  EXPECT_EQ(bar.position(), 99);
  scrolled.clear();
  out = testsupport::captureStdout(
      [&] { sendMessage(parent.windowHandle(), WM_HSCROLL, makeWParam(SB_LINEDOWN, 0), toLParam(h)); });
  EXPECT_EQ(out, "");
  // 99 + 1 = 100 is within 108, so it is reported unchanged and nothing is printed, although the
  // bar stays at 99.
  EXPECT_EQ(scrolled, std::vector<int>{100});
  EXPECT_EQ(bar.position(), 99);
  scrolled.clear();
  sendMessage(parent.windowHandle(), WM_HSCROLL, makeWParam(SB_PAGEUP, 0), toLParam(h));
  sendMessage(parent.windowHandle(), WM_HSCROLL, makeWParam(SB_LINEUP, 0), toLParam(h));
  // Each step starts from the position the bar really holds: 99 - 10 = 89, then 89 - 1 = 88.
  EXPECT_EQ(scrolled, (std::vector<int>{89, 88}));
  EXPECT_TRUE(tracked.empty());
}

struct TimeBar {
  std::vector<int> seen;
  void changed(int p) { seen.push_back(p); }
};

// Both callbacks append to the same list, so a single 9 shows that one paging request runs just
// one of them.
TEST_F(Controls, MemberCallbacksAndTrackRequests) {
  ScrollBar bar;
  bar.create(&parent, 0, 180, 300, 16, 0, 90, 0, 9, false);
  TimeBar owner;
  bar.setTrackCallback(&owner, &TimeBar::changed);
  bar.setScrollCallback(&owner, &TimeBar::changed);
  sendMessage(parent.windowHandle(), WM_HSCROLL, makeWParam(SB_PAGEDOWN, 0), toLParam(bar.windowHandle()));
  EXPECT_EQ(owner.seen, std::vector<int>{9});
  EXPECT_EQ(bar.position(), 9);
}

// Writes three 8 by 8 pictures, each in one plain colour, so a single pixel tells which picture is
// on show. The folder is declared first because make needs it, and the files vanish with the
// object.
struct Pictures {
  testsupport::TempDir dir;
  std::string up, down, disabled;
  Pictures() {
    up = make("up.bmp", rgb(255, 0, 0));
    down = make("down.bmp", rgb(0, 255, 0));
    disabled = make("disabled.bmp", rgb(0, 0, 255));
  }
  std::string make(const char* name, ColorRef colour) {
    Bitmap picture(nullptr, 8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) picture.setPixel(x, y, colour);
    std::string path = dir.file(name);
    picture.save(path.c_str());
    return path;
  }
};

TEST_F(Controls, BitmapButtonShowsThePictureOfEachState) {
  Pictures pictures;
  BitmapButton button;
  button.create(&parent, 10, 10, 20, 20, pictures.up.c_str(), pictures.down.c_str(), pictures.disabled.c_str());
  pump();
  // The picture is centred: 6 to 13 when up; one pixel right and down when pushed.
  EXPECT_EQ(button.getPixel(6, 6), rgb(255, 0, 0));
  EXPECT_EQ(button.getPixel(13, 13), rgb(255, 0, 0));
  // Pixel (14, 14) is covered only by the shifted picture and (6, 6) only by the unshifted one, so
  // these two points tell the pushed position from the normal one.
  EXPECT_NE(button.getPixel(14, 14), rgb(255, 0, 0));
  sendMessage(button.windowHandle(), BM_SETSTATE, 1, 0);
  invalidateRect(button.windowHandle(), nullptr, false);
  pump();
  EXPECT_EQ(button.getPixel(14, 14), rgb(0, 255, 0));
  EXPECT_NE(button.getPixel(6, 6), rgb(0, 255, 0));
  sendMessage(button.windowHandle(), BM_SETSTATE, 0, 0);
  button.enable(false);
  pump();
  EXPECT_EQ(button.getPixel(6, 6), rgb(0, 0, 255));
  EXPECT_FALSE(button.isEnabled());
}

// Missing pictures fall back to the up picture itself, not to a copy. The shift still applies when
// the button is pushed, which is why (14, 14) is red.
TEST_F(Controls, BitmapButtonWithOnlyAnUpPictureShowsItInEveryState) {
  Pictures pictures;
  BitmapButton button;
  button.create(&parent, 10, 10, 20, 20, pictures.up.c_str());
  EXPECT_EQ(button.downPicture(), button.upPicture());
  EXPECT_EQ(button.disabledPicture(), button.upPicture());
  sendMessage(button.windowHandle(), BM_SETSTATE, 1, 0);
  pump();
  EXPECT_EQ(button.getPixel(14, 14), rgb(255, 0, 0));
  sendMessage(button.windowHandle(), BM_SETSTATE, 0, 0);
  button.enable(false);
  pump();
  EXPECT_EQ(button.getPixel(6, 6), rgb(255, 0, 0));
}

int clicks = 0;
void clicked() { ++clicks; }

// A click reaches the parent as WM_COMMAND, with the child's id and BN_CLICKED packed in one
// parameter and its handle in the other. The first message arrives before a callback is set and
// must pass without effect.
TEST_F(Controls, ACommandFromTheButtonRunsItsCallback) {
  Pictures pictures;
  BitmapButton button;
  button.create(&parent, 10, 10, 20, 20, pictures.up.c_str());
  clicks = 0;
  sendMessage(parent.windowHandle(), WM_COMMAND, makeWParam(static_cast<int>(getChildId(button.windowHandle())), BN_CLICKED),
              toLParam(button.windowHandle()));
  EXPECT_EQ(clicks, 0);
  button.setClickCallback(clicked);
  sendMessage(parent.windowHandle(), WM_COMMAND, makeWParam(static_cast<int>(getChildId(button.windowHandle())), BN_CLICKED),
              toLParam(button.windowHandle()));
  EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, StaticColoursAndAlignment) {
  Static label;
  label.create(&parent, 50, 50, 120, 20, "MMM", 3, 0);
  EXPECT_EQ(getWindowText(label.windowHandle()), "MMM");
  EXPECT_EQ(getStyle(label.windowHandle()) & SS_TYPEMASK, SS_CENTER);
  EXPECT_EQ(label.textColourRef(), rgb(0, 0, 0));
  label.setTextBackgroundColour(0.0f, 0.0f, 1.0f);
  pump();
  EXPECT_EQ(label.getPixel(2, 2), rgb(0, 0, 255));
  // Centred: ink on both sides of the middle, none at the ends.
  int first = -1, last = -1;
  // Looks for the leftmost and rightmost columns that hold a pixel other than the background. One
  // such pixel settles a column, hence the break. The middle of the two must lie within 3 pixels
  // of 60, half the label's width.
  for (int x = 0; x < 120; ++x)
    for (int y = 0; y < 20; ++y)
      if (label.getPixel(x, y) != rgb(0, 0, 255)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  ASSERT_GE(first, 0);
  EXPECT_NEAR((first + last) / 2.0, 60, 3);
  // setTitle formats its arguments like printf, unlike the text given to create, which is shown as
  // it stands.
  label.setTitle(" t = %0.3lf", 1.5);
  EXPECT_EQ(getWindowText(label.windowHandle()), " t = 1.500");
}

// The black frame and the alignment share the bits under SS_TYPEMASK, so a framed label reports
// the frame as its type. The sunken edge is a separate bit and can be combined with right
// alignment.
TEST_F(Controls, StaticFramesAndPlainText) {
  Static framed, right;
  framed.create(&parent, 0, 0, 30, 30, "", 1, 1);
  right.create(&parent, 0, 40, 100, 20, "%s%d", 2, 2);
  EXPECT_EQ(getStyle(framed.windowHandle()) & SS_TYPEMASK, SS_BLACKFRAME);
  EXPECT_TRUE(getStyle(right.windowHandle()) & SS_SUNKEN);
  EXPECT_EQ(getStyle(right.windowHandle()) & SS_TYPEMASK, SS_RIGHT);
  EXPECT_EQ(getWindowText(right.windowHandle()), "%s%d");
  pump();
  EXPECT_EQ(framed.getPixel(0, 0), rgb(0, 0, 0));
}

}  // namespace
