/*
 * Runs the toolkit's windows on an X display and checks class names, child identifiers, listeners,
 * mouse drags, closing, commands, timers, destruction and sizes. Tests send or post messages to a
 * window's handle, or call its methods, then look at recorded calls, handles or the message loop's
 * result. Class and child numbers run on across the process, so tests that need them from zero
 * work in a fresh child process, whose exit code carries the verdict. Posted messages and timers
 * take effect only once pump or the message loop runs.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ToolkitTesting.h"
#include "platform/WindowSystem.h"
#include "toolkit/AppWindow.h"
#include "toolkit/Window.h"

using namespace platform;
using toolkittest::pump;

namespace {

class WindowCore : public toolkittest::ToolkitTest {};

// Reads the number at the end of a class name, so "LumWindowClass7" gives 7; a name of another
// form, such as "Static", gives -1.
int classNumber(Window& window) {
  std::string name = getClassName(window.windowHandle());
  int number = -1;
  if (std::sscanf(name.c_str(), "LumWindowClass%d", &number) != 1) return -1;
  return number;
}

TEST_F(WindowCore, WindowsWithTheSameColourGetClassesOfTheirOwnAndSystemClassesRegisterNothing) {
  // In a fresh process the numbering starts at 0.
  auto numbering = [] {
        Window a, b, label, c;
        a.create(0, 0, 50, 40, false);
        b.create(0, 0, 50, 40, false);
        // Made between b and c, so c getting number 2 shows that the system class used up none.
        label.create(&a, 0, 0, 20, 10, true, "static");
        c.create(0, 0, 50, 40, false);
        bool ok = getClassName(a.windowHandle()) == "LumWindowClass0" &&
                  getClassName(b.windowHandle()) == "LumWindowClass1" &&
                  getClassName(c.windowHandle()) == "LumWindowClass2" &&
                  getClassName(label.windowHandle()) == "Static";
        // 2 marks a failed comparison, apart from the 1 that a fatal report exits with.
        std::exit(ok ? 0 : 2);
  };
  EXPECT_EXIT(numbering(), ::testing::ExitedWithCode(0), "");
  Window a, b;
  a.create(0, 0, 50, 40, false);
  b.create(0, 0, 50, 40, false);
  // Earlier tests may have used up numbers in this process, so only the difference between the two
  // is certain.
  EXPECT_EQ(classNumber(b), classNumber(a) + 1);
}

TEST_F(WindowCore, AWindowMadeAgainTakesBackItsOwnClass) {
  Window a, b;
  a.create(0, 0, 50, 40, false);
  std::string first = getClassName(a.windowHandle());
  a.create(0, 0, 60, 40, false);
  EXPECT_EQ(getClassName(a.windowHandle()), first);
  b.create(0, 0, 50, 40, false);
  EXPECT_NE(getClassName(b.windowHandle()), first);
  // Other values, here the fractions 0.5, 0.25 and 0.0, end the reuse, and the name differs from
  // the first.
  a.create(0, 0, 50, 40, 0.5f, 0.25f, 0.0f, false);
  EXPECT_NE(getClassName(a.windowHandle()), first);
  // More re-creations than there is room for classes.
  auto often = [] {
    Window box;
    // Each round reuses the box's class; taking a new one each time would run out before round 150
    // and miss the exit with 0.
    for (int i = 0; i < 150; ++i) box.create(0, 0, 50, 40, false);
    std::exit(0);
  };
  EXPECT_EXIT(often(), ::testing::ExitedWithCode(0), "");
}

TEST_F(WindowCore, ChildIdentifiersCountAcrossTheProcessFromZero) {
  auto identifiers = [] {
        Window parent, first, second;
        // The top-level parent takes no identifier, so the first child still gets 0.
        parent.create(0, 0, 80, 60, false);
        first.create(&parent, 0, 0, 10, 10);
        second.create(&parent, 10, 0, 10, 10);
        std::exit(getChildId(first.windowHandle()) == 0 && getChildId(second.windowHandle()) == 1 ? 0 : 2);
  };
  EXPECT_EXIT(identifiers(), ::testing::ExitedWithCode(0), "");
}

TEST_F(WindowCore, TenListenersFitTheEleventhIsFatal) {
  Window window;
  window.create(0, 0, 40, 40, false);
  EventListener listeners[10];
  for (EventListener& l : listeners) window.addListener(&l);
  EXPECT_EQ(window.listenerCount(), 10);
  EventListener extra;
  // The child process repeats the test up to this statement and ends there, while this process
  // keeps its ten listeners.
  EXPECT_FATAL(window.addListener(&extra), "Too many listeners for this window");
}

TEST_F(WindowCore, RemovingTheMiddleListenerClosesTheGap) {
  // The window is never created; the listener list works without a handle.
  Window window;
  EventListener a, b, c, absent;
  window.addListener(&a);
  window.addListener(&b);
  window.addListener(&c);
  // Removing a listener that was never added changes nothing.
  window.removeListener(&absent);
  EXPECT_EQ(window.listenerCount(), 3);
  window.removeListener(&b);
  ASSERT_EQ(window.listenerCount(), 2);
  // The order is kept: c moves from index 2 to 1. The count is asserted first so that listener(1)
  // is not read past the end.
  EXPECT_EQ(window.listener(0), &a);
  EXPECT_EQ(window.listener(1), &c);
}

// Writes down each drag and move call as text such as "move -3,7", so one comparison covers which
// handlers ran, in what order and with which coordinates.
class Recorder : public AppWindow {
 public:
  std::vector<std::string> calls;
  bool onLeftDrag(int x, int y, int) override { return note("leftDrag", x, y); }
  bool onRightDrag(int x, int y, int) override { return note("rightDrag", x, y); }
  bool onMiddleDrag(int x, int y, int) override { return note("middleDrag", x, y); }
  bool onMouseMove(int x, int y, int) override { return note("move", x, y); }

 private:
  bool note(const char* what, int x, int y) {
    calls.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    return true;
  }
};

TEST_F(WindowCore, MouseMoveWithLeftAndRightHeldDragsLeftOnly) {
  Recorder window;
  window.create(0, 0, 100, 100, false);
  WindowHandle h = window.windowHandle();
  sendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, makeLParam(5, 5));
  sendMessage(h, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, makeLParam(5, 5));
  // The negative x checks that the sign survives packing into the message parameter. Left wins
  // over right, and the plain move is still reported after the drag.
  sendMessage(h, WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, makeLParam(-3, 7));
  EXPECT_EQ(window.calls, (std::vector<std::string>{"leftDrag -3,7", "move -3,7"}));
  window.calls.clear();
  sendMessage(h, WM_LBUTTONUP, MK_RBUTTON, makeLParam(5, 5));
  sendMessage(h, WM_MBUTTONDOWN, MK_RBUTTON | MK_MBUTTON, makeLParam(5, 5));
  // Left is up by now, and of the two buttons still held middle wins over right.
  sendMessage(h, WM_MOUSEMOVE, MK_RBUTTON | MK_MBUTTON, makeLParam(9, 9));
  EXPECT_EQ(window.calls, (std::vector<std::string>{"middleDrag 9,9", "move 9,9"}));
  sendMessage(h, WM_MBUTTONUP, 0, 0);
  sendMessage(h, WM_RBUTTONUP, 0, 0);
  // Once the last button is up, no window may keep the mouse captured.
  EXPECT_EQ(getCapture(), nullptr);
}

TEST_F(WindowCore, ClosingATopLevelWindowWithoutCallbackEndsTheLoop) {
  AppWindow window;
  window.create(10, 10, 120, 80, true);
  pump();
  postMessage(window.windowHandle(), WM_CLOSE, 0, 0);
  // The close is only queued until this loop takes it; if closing posted no quit, the loop would
  // go on waiting.
  EXPECT_TRUE(runMessageLoop(false));
  EXPECT_FALSE(isWindow(window.windowHandle()));
}

TEST_F(WindowCore, ChildWithoutCloseCallbackPostsNoQuit) {
  AppWindow parent, child;
  parent.create(10, 10, 120, 80, false);
  child.create(&parent, 0, 0, 20, 20);
  pump();
  sendMessage(child.windowHandle(), WM_CLOSE, 0, 0);
  // With true the loop handles what is queued and returns without waiting; false as the result
  // means it met no quit.
  EXPECT_FALSE(runMessageLoop(true));
}

// Both live outside the test because the callbacks capture nothing, and the test resets them
// before use.
int closes = 0;
std::vector<int> commands;

TEST_F(WindowCore, ExitClosesAtOnceAndAgainThroughThePostedCloseAndPrintFallsThroughToCommands) {
  AppWindow window;
  window.create(10, 10, 120, 80, false);
  closes = 0;
  commands.clear();
  window.setCloseCallback([](AppWindow*) { ++closes; });
  window.setCommandCallback([](int id) { commands.push_back(id); });
  // The exit command runs the close callback before sendMessage returns, giving 1, and leaves a
  // close in the queue that pump() delivers, giving 2. With a callback set, the window is not
  // destroyed.
  sendMessage(window.windowHandle(), WM_COMMAND, AppWindow::exitCommand, 0);
  EXPECT_EQ(closes, 1);
  pump();
  EXPECT_EQ(closes, 2);
  EXPECT_TRUE(isWindow(window.windowHandle()));
  EXPECT_TRUE(commands.empty());
  sendMessage(window.windowHandle(), WM_COMMAND, 0x8003, 0);
  EXPECT_EQ(commands, std::vector<int>{0x8003});
}

TEST_F(WindowCore, DrainingAnEmptyQueueReturnsFalse) {
  // pump() also takes away a quit left by an earlier test, which would make the first loop return
  // true.
  pump();
  EXPECT_FALSE(runMessageLoop(true));
  postQuitMessage(0);
  EXPECT_TRUE(runMessageLoop(true));
}

TEST_F(WindowCore, TimersArriveAsTimerEvents) {
  AppWindow window;
  window.create(0, 0, 40, 40, false);
  // Static so that the lambda can reach it without a capture, and cleared because it outlives the
  // test body.
  static std::vector<int> ticks;
  ticks.clear();
  window.setTimerCallback([](int id) { ticks.push_back(id); });
  window.setTimer(1, 10);
  EXPECT_TRUE(toolkittest::pumpUntil([] { return ticks.size() >= 3; }, 2000));
  window.killTimer(1);
  // Lets a tick that was already queued arrive before the count is taken; the 60 ms after that
  // would hold about six more if the timer still ran.
  pump(20);
  size_t seen = ticks.size();
  pump(60);
  EXPECT_EQ(ticks.size(), seen);
  for (int id : ticks) EXPECT_EQ(id, 1);
}

TEST_F(WindowCore, ChildrenGoWithTheirParentAndReferenceCountsStartAtOne) {
  AppWindow parent;
  Window child;
  parent.create(0, 0, 100, 100, false);
  child.create(&parent, 5, 5, 20, 20);
  WindowHandle c = child.windowHandle();
  EXPECT_EQ(getProp(c, "ReferenceCount"), 1);
  EXPECT_EQ(getProp(c, "WindowPointer"), reinterpret_cast<std::intptr_t>(&child));
  parent.destroyWindow();
  EXPECT_FALSE(isWindow(c));
  // The native window went with the parent, yet this call must still cope and clear the stored
  // handle.
  child.destroyWindow();
  EXPECT_EQ(child.windowHandle(), nullptr);
}

TEST_F(WindowCore, CreateWithAdjustGivesTheAskedClientSize) {
  AppWindow parent;
  parent.create(0, 0, 200, 150, false);
  Window child;
  child.create(&parent, 10, 10, 60, 40);
  Rect client;
  ASSERT_TRUE(getClientRect(child.windowHandle(), client));
  EXPECT_EQ(client.width(), 60);
  EXPECT_EQ(client.height(), 40);
  // The size asked for is that of the client area, and the frame adds 4: 60 wide becomes 64
  // outside, and below 50 high becomes 54.
  EXPECT_EQ(child.outerWidth(), 64);
  child.moveAndSize(0, 0, 100, 50);
  ASSERT_TRUE(getClientRect(child.windowHandle(), client));
  EXPECT_EQ(client.width(), 100);
  EXPECT_EQ(child.outerHeight(), 54);
}

}  // namespace
