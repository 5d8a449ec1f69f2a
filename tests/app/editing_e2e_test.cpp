// The editing loop with the real program on an X server of the test's own: watching a
// scene file while it is edited, broken and mended; reload; the recent files of one run
// in the next; a file dropped on the window; Home, the keys, fullscreen and a picture
// that keeps its proportions when the window changes shape. What the window shows is
// read back from the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/PrivateDisplay.h"
#include "platform/testing/DragAndDrop.h"
#include "platform/testing/ScreenGrab.h"
#include "desktop.h"
#include "programRun.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using apptest::mainTitle;
using geometry = apptest::windowGeometry;

unsigned red(unsigned c) { return (c >> 16) & 0xFF; }
unsigned green(unsigned c) { return (c >> 8) & 0xFF; }
unsigned blue(unsigned c) { return c & 0xFF; }
// Clearly one colour (the window's light grey face is none of them).
bool isGreen(unsigned c) { return green(c) > 150 && red(c) < 100 && blue(c) < 100; }
bool isBlue(unsigned c) { return blue(c) > 150 && red(c) < 100 && green(c) < 100; }

class EditingEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    ASSERT_TRUE(server.start(reason)) << reason;
    folder = fs::canonical(dir.path());
    // Each test keeps its recent files in a folder of its own.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config) previousConfig = config;
    hadConfig = config != nullptr;
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  }

  void TearDown() override {
    program.reset();
    server.stop();
    if (hadConfig) setenv("XDG_CONFIG_HOME", previousConfig.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }

  void start(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{apptest::programPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    program = std::make_unique<apptest::childProcess>(argv, folder.string(), server.name(),
                                                      (folder / ("log" + std::to_string(++runs) + ".txt")).string());
    mainWindow = screen.waitForWindow(mainTitle);
    clickedX = clickedY = -1;  // a new window: it has to be clicked for the keyboard
  }

  // The keyboard goes to the main window (clicking its time label), then the keys.
  // (A move onto the point where the pointer already is would keep xdotool waiting: the
  // click is made only where the label has moved to.)
  void key(const std::string& keys) {
    geometry main = screen.geometryOf(mainWindow);
    int x = main.x + 90, y = main.y + main.height - 10;
    if (x != clickedX || y != clickedY) {
      screen.xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
      clickedX = x;
      clickedY = y;
    }
    screen.xdotool({"key", "--clearmodifiers", keys});
  }
  int clickedX = -1, clickedY = -1;

  std::string log() { return program->log(); }
  int draws() { return apptest::countOf(log(), "Draw took "); }
  bool waitForDraws(int count) { return apptest::waitFor([&] { return draws() >= count; }, 60s); }

  // The drawing area as the screen shows it (inside its border, under the menu bar).
  platform::ScreenPicture drawingArea() {
    geometry main = screen.geometryOf(mainWindow);
    platform::ScreenPicture picture;
    platform::testGrabScreen(server.name(), main.x + 2, main.y + menuBar + 2, main.width - 4,
                             main.height - menuBar - 24, picture);
    return picture;
  }
  unsigned centre() {
    platform::ScreenPicture p = drawingArea();
    return p.width > 0 ? p.at(p.width / 2, p.height / 2) : 0;
  }

  static constexpr int menuBar = 26;

  platform::PrivateDisplay server;
  apptest::desktop screen{server};
  testsupport::TempDir dir;
  fs::path folder;
  std::unique_ptr<apptest::childProcess> program;
  std::string mainWindow;
  int runs = 0;
  std::string previousConfig;
  bool hadConfig = false;
};

const char* const redThenBlue =
    "resolution 200\n"
    "sphere first resolution 12 color 1 0 0 end\ndraw first\n"
    "sphere second resolution 12 color 0 0 1 end\ndraw second\n";

TEST_F(EditingEndToEnd, WatchingFollowsEditsShowsErrorsWithoutEndingAndReloadKeepsTheScene) {
  dir.write("scene.vsc", redThenBlue);
  start({"--watch", "scene.vsc"});
  ASSERT_TRUE(waitForDraws(1)) << log();
  key("space");
  ASSERT_TRUE(apptest::waitFor([&] { return isBlue(centre()); }, 30s)) << log();

  // The edit shows at once, in the same (second) scene.
  std::string edited = redThenBlue;
  edited.replace(edited.find("0 0 1 end"), 5, "0 1 0");
  dir.write("scene.vsc", edited);
  ASSERT_TRUE(apptest::waitFor([&] { return isGreen(centre()); }, 30s)) << log();
  EXPECT_NE(log().find("A watched file changed"), std::string::npos);

  // Broken: the console has the report, the window the message, and the program goes on.
  dir.write("scene.vsc", "resolution 200\nsphere first resolution 12 color 1 0 0 end\ndraw first\nspherre x\n");
  ASSERT_TRUE(apptest::waitFor([&] { return log().find("Unknown command: spherre") != std::string::npos; }, 30s))
      << log();
  ASSERT_TRUE(apptest::waitFor(
      [&] {
        platform::ScreenPicture p = drawingArea();
        return p.width > 0 && red(p.at(3, 3)) > 60 && green(p.at(3, 3)) < 30;
      },
      30s))
      << "the message in the drawing area";
  platform::ScreenPicture message = drawingArea();
  int letters = 0;
  for (int y = 0; y < 60 && y < message.height; ++y)
    for (int x = 0; x < message.width; ++x) letters += green(message.at(x, y)) > 150;
  EXPECT_GT(letters, 50) << "the lines of the message";
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(program->running()) << "an error while watching does not end the program";
  std::string boxes;
  apptest::runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Error$"}, server.name(), &boxes, 30s);
  EXPECT_EQ(boxes, "") << "no box";

  // Mended: the picture is back.
  dir.write("scene.vsc", edited);
  ASSERT_TRUE(apptest::waitFor([&] { return isGreen(centre()); }, 30s)) << log();

  // F5 reads the file again and stays on the second scene.
  int before = draws();
  key("F5");
  ASSERT_TRUE(waitForDraws(before + 2)) << log();
  EXPECT_TRUE(isGreen(centre()));

  key("ctrl+q");
  EXPECT_EQ(program->wait(30s), 0) << log();
}

TEST_F(EditingEndToEnd, RecentFilesOfOneRunOpenInTheNextFromTheKeyboard) {
  dir.write("first.vsc", "resolution 200\nsphere ball resolution 12 color 0 1 0 end\ndraw ball\n");
  start({"first.vsc"});
  ASSERT_TRUE(waitForDraws(1)) << log();
  key("ctrl+q");
  ASSERT_EQ(program->wait(30s), 0) << log();
  EXPECT_EQ(testsupport::readFile((folder / "config/scenolux/recent").string()), (folder / "first.vsc").string() + "\n");

  start({});
  EXPECT_EQ(draws(), 0);
  // Alt+F opens the File menu; 1 chooses the first recent file.
  std::size_t windows = screen.topWindows().size();
  key("alt+f");
  ASSERT_TRUE(apptest::waitFor([&] { return screen.topWindows().size() > windows; }, 30s)) << "the File menu did not open";
  screen.xdotool({"key", "1"});
  ASSERT_TRUE(waitForDraws(1)) << log();
  EXPECT_TRUE(isGreen(centre()));
  key("ctrl+q");
  EXPECT_EQ(program->wait(30s), 0) << log();
}

TEST_F(EditingEndToEnd, AFileDroppedOnTheWindowOpens) {
  dir.write("my scene.vsc", "resolution 200\nsphere ball resolution 12 color 0 0 1 end\ndraw ball\n");
  start({});
  // The hint first: light letters on a dark area.
  ASSERT_TRUE(apptest::waitFor(
      [&] {
        platform::ScreenPicture p = drawingArea();
        int light = 0;
        for (std::uint32_t c : p.pixels) light += blue(c) > 180;
        return p.width > 0 && light > 50 && blue(p.at(2, 2)) < 60;
      },
      30s));
  std::string reason;
  ASSERT_TRUE(platform::testDropUris(server.name(), std::stoul(mainWindow),
                                     {"file://" + (folder / "my%20scene.vsc").string()}, reason))
      << reason;
  ASSERT_TRUE(waitForDraws(1)) << log();
  EXPECT_TRUE(isBlue(centre()));
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
  // Anything else dropped is refused politely.
  ASSERT_TRUE(platform::testDropUris(server.name(), std::stoul(mainWindow), {"file:///etc/hostname"}, reason));
  EXPECT_TRUE(apptest::waitFor([&] { return log().find("Only scene files (.vsc)") != std::string::npos; }, 30s));
  EXPECT_STREQ(program->running() ? "running" : "ended", "running");
}

TEST_F(EditingEndToEnd, HomeKeysFullscreenAndProportions) {
  dir.write("scene.vsc",
            "resolution 200\nsphere ball resolution 10 color 1 1 1 end\ndraw ball\n");
  start({"scene.vsc"});
  ASSERT_TRUE(waitForDraws(1)) << log();
  platform::ScreenPicture first = drawingArea();

  // The arrow keys turn the camera; Home puts back the camera of the scene file.
  int before = draws();
  key("Right");
  for (int i = 0; i < 6; ++i) screen.xdotool({"key", "Right"});
  ASSERT_TRUE(waitForDraws(before + 7)) << log();
  EXPECT_NE(drawingArea().pixels, first.pixels);
  before = draws();
  key("Home");
  ASSERT_TRUE(waitForDraws(before + 1)) << log();
  EXPECT_EQ(drawingArea().pixels, first.pixels);

  // P plays and pauses.
  before = draws();
  key("p");
  ASSERT_TRUE(waitForDraws(before + 5)) << log();
  key("p");

  // F1: the about box.
  key("F1");
  std::string about = screen.waitForWindow("^About Scenolux$");
  screen.xdotool({"windowfocus", "--sync", about});
  screen.xdotool({"key", "Escape"});

  // F11: the whole screen, the picture square in the middle with black beside it.
  key("F11");
  ASSERT_TRUE(apptest::waitFor([&] { return screen.geometryOf(mainWindow).width == 1280; }, 30s));
  platform::ScreenPicture full;
  ASSERT_TRUE(apptest::waitFor(
      [&] {
        full = drawingArea();
        return full.width > 1000 && blue(full.at(full.width / 2, full.height / 2)) > 150 &&
               full.at(20, full.height / 2) == 0 && full.at(full.width - 20, full.height / 2) == 0;
      },
      60s))
      << "a square picture in the middle of the screen, black beside it";
  int across = 0, down = 0;
  for (int x = 0; x < full.width; ++x) across += full.at(x, full.height / 2) != 0;
  for (int y = 0; y < full.height; ++y) down += full.at(full.width / 2, y) != 0;
  EXPECT_NEAR(across, down, 6) << "round, not stretched";
  EXPECT_LT(across, full.width - 200);
  EXPECT_EQ(full.at(20, full.height / 2), 0u) << "black beside the picture";
  EXPECT_EQ(full.at(full.width - 20, full.height / 2), 0u);
  // Escape goes back to the window as it was.
  key("Escape");
  ASSERT_TRUE(apptest::waitFor([&] { return screen.geometryOf(mainWindow).width == 200; }, 30s));

  // A window made wide by the user: the sphere stays round, with black borders.
  screen.xdotool({"windowsize", mainWindow, "604", "224"});
  ASSERT_TRUE(apptest::waitFor([&] { return drawingArea().width == 600; }, 30s));
  platform::ScreenPicture wide;
  ASSERT_TRUE(apptest::waitFor(
      [&] {
        wide = drawingArea();
        return wide.width == 600 && wide.at(100, 100) == 0 && wide.at(500, 100) == 0 && blue(wide.at(300, 100)) > 150;
      },
      60s));
  int row = 0, column = 0;
  for (int x = 0; x < wide.width; ++x) row += wide.at(x, 100) != 0;
  for (int y = 0; y < wide.height; ++y) column += wide.at(300, y) != 0;
  EXPECT_NEAR(row, column, 4) << "round, not stretched";

  // The desktop is told how small the window may become.
  std::string hints;
  apptest::runCommand({"xprop", "-id", mainWindow, "WM_NORMAL_HINTS"}, server.name(), &hints);
  EXPECT_NE(hints.find("minimum size"), std::string::npos) << hints;

  key("ctrl+q");
  EXPECT_EQ(program->wait(30s), 0) << log();
}

}  // namespace
