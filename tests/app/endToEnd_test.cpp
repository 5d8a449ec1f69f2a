// The real program on an X server of the test's own, driven with synthetic input from
// xdotool as a user would: keys, clicks on the controls and the menu, the real save
// dialog and the real error box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "imagefile/image.h"
#include "platform/PrivateDisplay.h"
#include "desktop.h"
#include "programRun.h"
#include "support/TestSupport.h"
#include "videoFrames.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using apptest::mainTitle;
using geometry = apptest::windowGeometry;

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    ASSERT_TRUE(server.start(reason)) << reason;
    folder = fs::canonical(dir.path());
  }

  void TearDown() override {
    program.reset();
    server.stop();
  }

  // Starts scenolux with the arguments, in `where`.
  void start(const std::vector<std::string>& arguments, const fs::path& where) {
    std::vector<std::string> argv{apptest::programPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    program =
        std::make_unique<apptest::childProcess>(argv, where.string(), server.name(), (folder / "log.txt").string());
  }

  void click(int x, int y) { screen.xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"}); }
  void key(const std::string& keys) { screen.xdotool({"key", "--clearmodifiers", keys}); }
  // Gives a window the keyboard, as the desktop's window manager does with a new dialog.
  void focus(const std::string& window) { screen.xdotool({"windowfocus", "--sync", window}); }

  std::string log() { return program->log(); }
  int draws() { return apptest::countOf(log(), "Draw took "); }

  // Clicks a point of the main window's client area (below its menu bar).
  void clickClient(const geometry& main, int x, int y) { click(main.x + x, main.y + menuBar + y); }

  // Chooses File > Exit with the mouse: the title, then the last item of the menu that opens.
  void chooseExit(const geometry& main) {
    std::size_t before = screen.topWindows().size();
    click(main.x + 15, main.y + menuBar / 2);
    std::string menu;
    ASSERT_TRUE(apptest::waitFor(
        [&] {
          auto now = screen.topWindows();
          if (now.size() <= before) return false;
          menu = now.back();
          return true;
        },
        patience))
        << "the File menu did not open";
    geometry popup = screen.geometryOf(menu);
    click(popup.x + popup.width / 3, popup.y + popup.height - 4 - 13);
  }

  static constexpr int menuBar = 26;
  // How long a step may take on a machine busy with other work: the waits end as soon as
  // what they wait for has happened, so this only matters when something went wrong.
  static constexpr std::chrono::seconds patience{120};

  platform::PrivateDisplay server;
  apptest::desktop screen{server};
  testsupport::TempDir dir;
  fs::path folder;
  std::unique_ptr<apptest::childProcess> program;
};

TEST_F(EndToEnd, OpenNextSceneTimeBarPlayPauseAndSaveThroughTheDialog) {
  dir.write("scenes/two.vsc",
            "resolution 400\n"
            "sphere first resolution 16 color 1 0.2 0.1 end\ndraw first\n"
            "sphere second resolution 16 color 0.1 0.3 1 end\nsave second second.bmp\ndraw second\n");
  fs::create_directories(folder / "run");
  start({"../scenes/two.vsc"}, folder / "run");
  std::string window = screen.waitForWindow(mainTitle, patience);
  ASSERT_TRUE(apptest::waitFor([&] { return draws() >= 1; }, 30s)) << log();
  geometry main = screen.geometryOf(window);
  // A 400 x 400 picture: the client area is 400 x 420 under the menu bar.
  EXPECT_EQ(main.width, 400);
  EXPECT_EQ(main.height, menuBar + 420);

  // Space: the next scene, whose "save" writes next to the scene file.
  clickClient(main, 90, 410);  // on the time label, for the keyboard
  key("space");
  ASSERT_TRUE(apptest::waitFor([&] { return fs::exists(folder / "scenes/second.bmp"); }, 30s)) << log();

  // A click in the time bar right of the thumb moves it a page on and draws that time.
  int before = draws();
  clickClient(main, 385 - 16, 410);
  ASSERT_TRUE(apptest::waitFor([&] { return draws() > before; }, 30s)) << log();

  // Play runs frame after frame; Pause stops it before the end.
  before = draws();
  clickClient(main, 10, 410);
  ASSERT_TRUE(apptest::waitFor([&] { return draws() >= before + 5; }, 30s)) << log();
  clickClient(main, 30, 410);
  int settled = -1;
  ASSERT_TRUE(apptest::waitFor(
      [&] {
        int now = draws();
        bool same = now == settled;
        settled = now;
        return same;
      },
      10s));
  std::this_thread::sleep_for(300ms);  // ten ticks' time: nothing more may be drawn
  EXPECT_EQ(draws(), settled);
  EXPECT_LT(settled - before, 81) << "playback reached the end instead of pausing";

  // Ctrl+S: the save dialog opens in the scene's folder; "pic" with the BMP filter.
  key("ctrl+s");
  std::string dialog = screen.waitForWindow("^Save As$", patience);
  focus(dialog);
  screen.xdotool({"type", "--delay", "40", "pic"});
  fs::path saved = folder / "scenes/pic.bmp";
  auto written = [&] { return fs::exists(saved) && fs::file_size(saved) >= 54 + 396 * 396 * 3; };
  // A Return that comes right after the typing only ends the name's completion; the
  // dialog takes the next one.
  for (int press = 0; press < 8 && !written(); ++press) {
    key("Return");
    apptest::waitFor(written, 1500ms);
  }
  ASSERT_TRUE(written()) << log();
  image picture;
  ASSERT_EQ(picture.readBMP(saved.c_str()), 1);
  EXPECT_EQ(picture.width, 396);  // the drawing area inside its border
  EXPECT_EQ(picture.height, 396);
  std::uint32_t centre = picture.getPixel(198, 198);
  EXPECT_GT(centre & 0xFF, (centre >> 16) & 0xFF) << "the blue sphere of the second scene";
  EXPECT_EQ(picture.getPixel(2, 2) & 0xFFFFFF, 0u);

  chooseExit(main);
  EXPECT_EQ(program->wait(30s), 0) << log();
  std::string console = log();
  EXPECT_EQ(console.rfind("Scenolux Object Oriented Rendering System\n", 0), 0u) << console;
  EXPECT_NE(console.find("OpenGL Version "), std::string::npos);
  EXPECT_EQ(console.find("Error"), std::string::npos) << console;
}

// Animation > Render Animation with the mouse and the keyboard, into a file that is
// already there: the dialog asks before replacing it, and the video then holds every frame.
TEST_F(EndToEnd, RenderAnimationRecordsThroughTheMenuAndTheSaveDialog) {
  dir.write("scenes/ball.vsc",
            "resolution 200\nframespersec 10\nanimationlen 2\n"
            "sphere ball radius 0.4 resolution 12 color 1 0.5 0.2 end\n"
            "animatedshape mover object ball position linear 2\n"
            "  key 0 val -0.8 0 0\n  key 2 val 0.8 0 0\n end\nend\n"
            "draw mover\n");
  fs::path video = folder / "scenes/movie.avi";
  dir.write("scenes/movie.avi", std::string(5000, 'x'));
  start({"scenes/ball.vsc"}, folder);
  geometry main = screen.geometryOf(screen.waitForWindow(mainTitle, patience));
  ASSERT_TRUE(apptest::waitFor([&] { return draws() >= 1; }, patience)) << log();

  // The File menu, then Right to the Animation menu, whose second item is Render Animation.
  // (Not where chooseExit clicks: a move to where the pointer already is never ends.)
  click(main.x + 10, main.y + menuBar / 2);
  ASSERT_TRUE(apptest::waitFor([&] { return screen.topWindows().size() >= 2; }, patience)) << "the File menu did not open";
  key("Right");
  key("Down");
  key("Down");
  key("Return");
  std::string dialog = screen.waitForWindow("^Save As$", patience);
  focus(dialog);
  screen.xdotool({"type", "--delay", "40", "movie.avi"});

  // Return until the question about the existing file appears over the dialog. A Return
  // that only ends the name's completion changes nothing, and the next one is sent only
  // after a long wait, so that a question shown late is not answered by it.
  const std::vector<std::string> before = screen.untitledWindows();
  std::string question;
  auto questionShown = [&] {
    for (const std::string& id : screen.untitledWindows())
      if (std::find(before.begin(), before.end(), id) == before.end()) {
        question = id;
        return true;
      }
    return false;
  };
  auto replaced = [&] { return fs::file_size(video) != 5000u; };
  for (int press = 0; press < 4 && question.empty() && !replaced(); ++press) {
    key("Return");
    apptest::waitFor([&] { return questionShown() || replaced(); }, 20s);
  }
  ASSERT_FALSE(question.empty()) << "no question before replacing movie.avi";
  EXPECT_EQ(fs::file_size(video), 5000u) << "nothing is written before the answer";
  focus(question);
  key("Return");  // Replace, the question's default answer

  apptest::decodedVideo recorded;
  ASSERT_TRUE(apptest::waitFor(
      [&] {
        recorded = apptest::decodeVideo(video.string());
        return recorded.opened && recorded.info.frameCount == 21;
      },
      patience))
      << log();
  EXPECT_EQ(recorded.info.codec, "msmpeg4v2");
  EXPECT_EQ(recorded.info.fourCC, apptest::fourCC('M', 'P', '4', '2'));
  EXPECT_EQ(recorded.info.rateNumerator, 10);
  EXPECT_EQ(recorded.info.rateDenominator, 1);
  // The drawing area inside its border (the 200 x 200 picture less the border) over the
  // control row.
  EXPECT_EQ(recorded.info.width, 196);
  EXPECT_EQ(recorded.info.height, 216);
  ASSERT_EQ(recorded.frames.size(), 21u) << recorded.reason;
  // The top rows are the picture's black background: neither the border nor the menu
  // that has just closed over them.
  for (int k : {0, 20}) {
    int brightest = 0;
    for (std::size_t at = 0; at < 196u * 4 * 4; ++at)
      if (at % 4 != 3) brightest = std::max(brightest, static_cast<int>(recorded.frames[k][at]));
    EXPECT_LT(brightest, 40) << "frame " << k;
  }
  // Twenty-two draws for 21 frames, besides repaints after the menu and the dialogs closed.
  EXPECT_GE(draws(), 1 + 22);

  chooseExit(screen.geometryOf(screen.waitForWindow(mainTitle, patience)));
  EXPECT_EQ(program->wait(patience), 0) << log();
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

TEST_F(EndToEnd, FileExitEndsWithStatus0) {
  start({}, folder);
  geometry main = screen.geometryOf(screen.waitForWindow(mainTitle, patience));
  EXPECT_EQ(main.width, 400);
  EXPECT_EQ(main.height, menuBar + 220);
  chooseExit(main);
  EXPECT_EQ(program->wait(30s), 0) << log();
  EXPECT_EQ(draws(), 0) << "no scene file is opened at start";
}

TEST_F(EndToEnd, AnErrorShowsABoxAndEndsWithStatus1) {
  dir.write("bad.vsc", "sphere ball end\nfrobnicate 1 2\ndraw ball\n");
  start({"bad.vsc"}, folder);
  std::string box = screen.waitForWindow("^Error$", patience);
  EXPECT_TRUE(program->running()) << "the program waits for the box to be closed";
  // The box belongs to the main window: transient for it and centred on it (not at the
  // screen's corner, over the menu bar).
  std::string mainWindow = screen.waitForWindow(mainTitle, patience);
  std::string owner;
  apptest::runCommand({"xprop", "-id", box, "WM_TRANSIENT_FOR"}, server.name(), &owner);
  auto hash = owner.find("# ");
  ASSERT_NE(hash, std::string::npos) << owner;
  EXPECT_EQ(std::stoul(owner.substr(hash + 2), nullptr, 16), std::stoul(mainWindow)) << owner;
  geometry main = screen.geometryOf(mainWindow), shown = screen.geometryOf(box);
  EXPECT_NEAR(shown.x + shown.width / 2, main.x + main.width / 2, 4);
  EXPECT_NEAR(shown.y + shown.height / 2, main.y + main.height / 2, 4);
  EXPECT_NE(log().find("Error:\tUnknown command: frobnicate"), std::string::npos) << log();
  focus(box);
  key("Escape");
  EXPECT_EQ(program->wait(30s), 1) << log();
}

}  // namespace
