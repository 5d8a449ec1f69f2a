#include "platform/FileWatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/FilesRead.h"
#include "platform/WindowSystem.h"
#include "support/TestSupport.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A window whose timer ticks are counted.
class WatchedWindow : public ::testing::Test {
 protected:
  static LResult procedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    if (message == WM_TIMER && wParam == 7) {
      ++ticks;
      killTimer(window, 7);  // as the window does once it has reloaded
      return 0;
    }
    return defWindowProc(window, message, wParam, lParam);
  }
  void SetUp() override {
    ASSERT_TRUE(windowSystemAvailable()) << "needs an X display (run under scripts/with-display.sh)";
    WindowClass windowClass;
    windowClass.procedure = procedure;
    windowClass.name = "WatchedWindowClass";
    if (!classExists(windowClass.name.c_str())) registerClass(windowClass);
    window = createWindow(0, "WatchedWindowClass", "watched", 0, 0, 0, 50, 50, nullptr, 0);
    ASSERT_NE(window, nullptr);
    ticks = 0;
    folder = fs::canonical(dir.path());
  }
  void TearDown() override { destroyWindow(window); }

  // Runs the queue for a while.
  void run(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
      Message m;
      while (peekMessage(m, true)) dispatchMessage(m);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  bool runUntilTicked(int ticksWanted, int seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (ticks < ticksWanted && std::chrono::steady_clock::now() < end) run(20);
    return ticks >= ticksWanted;
  }

  static inline int ticks = 0;
  WindowHandle window = nullptr;
  testsupport::TempDir dir;
  fs::path folder;
};

TEST_F(WatchedWindow, AChangeTicksOnceAfterTheDelayAndOthersJoinIt) {
  dir.write("scene.vsc", "one");
  dir.write("other.txt", "not watched");
  FileWatcher watcher;
  ASSERT_TRUE(watcher.watch({(folder / "scene.vsc").string(), (folder / "gone/texture.bmp").string()}, window, 7, 100));
  EXPECT_TRUE(watcher.watching());
  run(200);
  EXPECT_EQ(ticks, 0) << "nothing changed yet";

  // A file that is not watched changes nothing.
  dir.write("other.txt", "changed");
  run(300);
  EXPECT_EQ(ticks, 0);

  // Several writes close together: one tick.
  for (int i = 0; i < 4; ++i) dir.write("scene.vsc", "edit " + std::to_string(i));
  ASSERT_TRUE(runUntilTicked(1));
  run(300);
  EXPECT_EQ(ticks, 1);

  // Replaced by a rename, as editors save: still seen.
  dir.write("scene.vsc.new", "renamed in");
  fs::rename(folder / "scene.vsc.new", folder / "scene.vsc");
  ASSERT_TRUE(runUntilTicked(2));

  watcher.stop();
  EXPECT_FALSE(watcher.watching());
  dir.write("scene.vsc", "after stop");
  run(300);
  EXPECT_EQ(ticks, 2);
}

TEST_F(WatchedWindow, AFileInAFolderThatDoesNotExistYetIsWatchedOnceItIsThere) {
  // Its folder is missing: nothing can be watched there, and nothing fails either.
  FileWatcher watcher;
  ASSERT_TRUE(watcher.watch({(folder / "missing/a.inc").string()}, window, 7, 50));
  run(100);
  EXPECT_EQ(ticks, 0);
  // A file that appears in a watched folder counts.
  ASSERT_TRUE(watcher.watch({(folder / "later.inc").string()}, window, 7, 50));
  dir.write("later.inc", "now here");
  ASSERT_TRUE(runUntilTicked(1));
}

// A watched name that is a symbolic link: an editor writes the file it points to, in a
// folder of its own, and that is a change too; pointed elsewhere, the link is followed
// to its new file.
TEST_F(WatchedWindow, AWatchedLinkIsFollowedToTheFileItPointsTo) {
  for (const char* sub : {"links", "real", "other"}) fs::create_directory(folder / sub);
  dir.write("real/scene.vsc", "one");
  dir.write("other/scene.vsc", "two");
  fs::create_symlink("../real/scene.vsc", folder / "links/scene.vsc");
  FileWatcher watcher;
  ASSERT_TRUE(watcher.watch({(folder / "links/scene.vsc").string()}, window, 7, 50));
  dir.write("real/scene.vsc", "edited where the link points");
  ASSERT_TRUE(runUntilTicked(1));

  // Pointed elsewhere at once (a new link renamed over the old one): a change itself.
  fs::create_symlink(folder / "other/scene.vsc", folder / "links/next");
  fs::rename(folder / "links/next", folder / "links/scene.vsc");
  ASSERT_TRUE(runUntilTicked(2));
  run(200);
  int before = ticks;
  dir.write("other/scene.vsc", "edited at the new target");
  EXPECT_TRUE(runUntilTicked(before + 1));
}

TEST(FilesRead, NamesAreKeptOnceAsAbsolutePaths) {
  forgetFilesRead();
  noteFileRead("a.vsc");
  noteFileRead("/x/../scenes/b.vsc");
  noteFileRead("a.vsc");
  noteFileRead("");
  std::vector<std::string> files = filesRead();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], (fs::current_path() / "a.vsc").string());
  EXPECT_EQ(files[1], "/scenes/b.vsc");
  forgetFilesRead();
  EXPECT_TRUE(filesRead().empty());
}

}  // namespace
