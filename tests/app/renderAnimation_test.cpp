// Animation > Render Animation in this process, with the save dialog answered: what is
// drawn, what is written, and what the written frames show when they are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ApplicationFixture.h"
#include "imagefile/image.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/WindowSystem.h"
#include "platform/testing/DialogAnswers.h"
#include "programRun.h"
#include "support/ErrorCapture.h"
#include "toolkit/Bitmap.h"
#include "videoFrames.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A white ball moving from the left to the right over two seconds at ten frames a second.
const char* movingBall =
    "resolution 120\nframespersec 10\nanimationlen 2\n"
    "sphere ball radius 0.4 resolution 12 color 1 1 1 end\n"
    "animatedshape mover object ball position linear 2\n"
    "  key 0 val -0.8 0 0\n  key 2 val 0.8 0 0\n end\nend\n"
    "draw mover\n";

// A sphere that lists every time it is given and every time it is drawn.
class loggingSphere : public sphere {
 public:
  loggingSphere() : sphere(vector4(0, 0, 0, 1), 1, 8, "logging") {}
  void setTime(float seconds) override { times.push_back(seconds); }
  void draw() override {
    ++draws;
    sphere::draw();
  }
  std::vector<float> times;
  int draws = 0;
};

class RenderAnimation : public apptest::ApplicationTest {
 protected:
  // Records through the menu command with the dialog answered by `path`; gives the console
  // of the recording. What the window had still to do (sizing and painting after the
  // scene was opened) is done first, as it is before a user reaches the menu.
  std::string record(const fs::path& path) {
    settle();
    answerNextFileDialog(path.string(), 1);
    return testsupport::captureStdout([&] { application->renderAnimation(); });
  }

  void settle() {
    testsupport::captureStdout([&] {
      syncDisplay();
      Message m;
      while (peekMessage(m, true)) dispatchMessage(m);
    });
  }

  // What the drawing area shows at a time bar position, as the window draws it.
  image drawingAreaAt(int position) {
    testsupport::captureStdout([&] { application->timeChanged(position); });
    fs::path file = folder / "reference.bmp";
    application->drawingArea.saveImage(file.c_str());
    image picture;
    picture.readBMP(file.c_str());
    return picture;
  }
};

TEST_F(RenderAnimation, TwoSecondsAtTenFramesGiveTwentyOneFramesOfTheDrawingAreaAndTheControlRow) {
  open("scene.vsc", movingBall);
  fs::create_directories(folder / "videos");
  std::string console = record(folder / "videos" / "movie.avi");
  // Frame 0 is drawn before the file is opened and again as the first frame.
  EXPECT_EQ(apptest::countOf(console, "Draw took "), 22) << console;
  EXPECT_EQ(fs::current_path(), folder / "videos");
  EXPECT_EQ(application->timeBar.position(), 20);  // left on the last frame
  EXPECT_EQ(label(), " t = 2.000");
  // The console says how many frames went where.
  EXPECT_NE(console.find("Wrote 21 frames of 116 x 136 to " + (folder / "videos" / "movie.avi").string() + "\n"),
            std::string::npos)
      << console;

  apptest::decodedVideo video = apptest::decodeVideo((folder / "videos" / "movie.avi").string());
  ASSERT_TRUE(video.opened) << video.reason;
  EXPECT_EQ(video.info.container, "avi");
  EXPECT_EQ(video.info.streams, 1);
  EXPECT_EQ(video.info.codec, "msmpeg4v2");
  EXPECT_EQ(video.info.fourCC, apptest::fourCC('M', 'P', '4', '2'));
  EXPECT_EQ(video.info.streamName, "Video");
  EXPECT_EQ(video.info.rateNumerator, 10);
  EXPECT_EQ(video.info.rateDenominator, 1);
  EXPECT_EQ(video.info.frameCount, 21);
  ASSERT_EQ(video.frames.size(), 21u) << video.reason;
  // The drawing area inside its 2-pixel border (the 120 x 120 picture less the border)
  // over the 20-pixel control row, not the main window's whole client area.
  EXPECT_EQ(application->mainWindow.width(), 120);
  EXPECT_EQ(application->mainWindow.height(), 140);
  EXPECT_EQ(application->drawingArea.width(), 116);
  EXPECT_EQ(application->drawingArea.height(), 116);
  EXPECT_EQ(video.info.width, 116);
  EXPECT_EQ(video.info.height, 136);

  // Frame k shows time k / 10 in the drawing area, from the frame's corner.
  const int width = 116;
  for (int k : {0, 7, 20}) {
    image expected = drawingAreaAt(k);
    ASSERT_EQ(expected.width, 116);
    EXPECT_TRUE(apptest::showsPicture(video.frames[k], width, 0, 0, expected)) << "frame " << k;
    // The comparison tells the ball at the start from the ball at the end.
    EXPECT_FALSE(apptest::showsPicture(video.frames[k == 0 ? 20 : 0], width, 0, 0, expected)) << "frame " << k;
    // The picture's outer two rows, and its outer two columns away from the ball, are
    // picture too, no border: the black background, where the border's shades are far
    // from black.
    int brightest = 0;
    for (int y = 0; y < 116; ++y)
      for (int x = 0; x < 116; ++x) {
        bool edgeRow = y < 2 || y >= 114, edgeColumn = (x < 2 || x >= 114) && (y < 30 || y >= 86);
        if (!edgeRow && !edgeColumn) continue;
        std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
        for (int c = 0; c < 3; ++c) brightest = std::max(brightest, static_cast<int>(video.frames[k][at + c]));
      }
    EXPECT_LT(brightest, 40) << "frame " << k;
  }

  // Each frame's control row shows that frame's time in the label (x 41 to 139 in the
  // window, 2 pixels further left in the frame).
  auto labelDiffers = [&](int a, int b) {
    for (int y = 116; y < 136; ++y)
      for (int x = 39; x < 114; ++x)
        for (int c = 0; c < 3; ++c) {
          std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4 + c;
          if (std::abs(video.frames[a][at] - video.frames[b][at]) > 60) return true;
        }
    return false;
  };
  EXPECT_TRUE(labelDiffers(0, 1));
  EXPECT_TRUE(labelDiffers(19, 20));

  // The last frame's control row is the window's, from the drawing area's first column.
  Bitmap row(&application->mainWindow, 120, 20);
  application->mainWindow.copyRectTo(row, 0, 0, 120, 20, 0, 120);
  ASSERT_EQ(row.bitsPerPixel(), 32);
  std::vector<std::uint8_t> shown(120 * 20 * 4);  // bottom row first, as an image's
  ASSERT_TRUE(row.getDIBits(shown.data(), shown.size()));
  image under(116, 20);
  for (std::size_t y = 0; y < 20; ++y) std::memcpy(&under.pixels[y * 116 * 4], &shown[(y * 120 + 2) * 4], 116 * 4);
  EXPECT_TRUE(apptest::showsPicture(video.frames[20], width, 0, 116, under));
}

TEST_F(RenderAnimation, ANameWithoutAnExtensionGetsAviAskingBeforeReplacing) {
  open("scene.vsc", "resolution 64\nanimationlen 0\nsphere ball resolution 8 end\ndraw ball\n");
  const std::string old(5000, 'x');
  struct Case {
    const char* typed;
    bool there;      // movie.avi is there before
    bool replace;    // the answer to the question
    bool recorded;   // movie.avi is a new video after
  } cases[] = {
      {"movie", false, false, true},
      {"movie", true, true, true},
      {"movie", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.there ? ", there" : "") + (c.replace ? ", replaced" : ""));
    fs::remove(folder / "movie.avi");
    fs::remove(folder / "movie");
    if (c.there) dir.write("movie.avi", old);
    // Without an answer waiting, a question would be answered no and nothing recorded.
    if (c.there) answerNextQuestion(c.replace);
    std::string console = record(folder / c.typed);
    if (c.there) EXPECT_NE(lastQuestionAsked().find("\"movie.avi\" already exists"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "movie")) << "the name as typed is not written";
    std::string bytes = testsupport::readFile((folder / "movie.avi").string());
    EXPECT_EQ(bytes.substr(0, 4) == "RIFF", c.recorded);
    if (!c.recorded) EXPECT_EQ(bytes, old);
    EXPECT_EQ(console.find("Wrote ") != std::string::npos, c.recorded) << console;
  }
  // A name with an extension is used as it is.
  record(folder / "movie.mov");
  EXPECT_EQ(testsupport::readFile((folder / "movie.mov").string()).substr(0, 4), "RIFF");
  EXPECT_FALSE(fs::exists(folder / "movie.mov.avi"));
}

TEST_F(RenderAnimation, WithoutASceneABoxRefusesAndNothingIsAsked) {
  static std::vector<std::string> boxes;
  boxes.clear();
  setBoxHandler([](const char* text, const char* caption) {
    boxes.push_back(std::string(caption) + ": " + text);
    return true;
  });
  answerNextFileDialog((folder / "hint.avi").string(), 1);
  std::string console = testsupport::captureStdout([&] { application->renderAnimation(); });
  setBoxHandler(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "Render Animation: There is no animation to record: open a scene file first (File > Open VSC File).");
  EXPECT_EQ(console, "There is no animation to record: open a scene file first (File > Open VSC File).\n");
  EXPECT_EQ(apptest::countOf(console, "Draw took "), 0);
  EXPECT_FALSE(fs::exists(folder / "hint.avi"));
  // The save dialog was not shown: its answer is still waiting.
  FileDialogResult unused;
  EXPECT_TRUE(showFileDialog(FileDialogOptions{}, unused));
  EXPECT_EQ(unused.name, "hint.avi");
  fs::current_path(folder);
}

TEST_F(RenderAnimation, FrameZeroIsDrawnTwiceAndWrittenOnce) {
  open("scene.vsc", movingBall);
  settle();
  loggingSphere logged;
  application->theScene.currentShape = &logged;
  std::string console = record(folder / "times.avi");
  std::vector<float> expected{0};
  for (int k = 0; k <= 20; ++k) expected.push_back(static_cast<float>(k / 10.0));
  EXPECT_EQ(logged.times, expected);
  EXPECT_EQ(logged.draws, 22);
  apptest::decodedVideo video = apptest::decodeVideo((folder / "times.avi").string());
  EXPECT_EQ(video.info.frameCount, 21);
  EXPECT_EQ(video.frames.size(), 21u);
  application->theScene.currentShape = nullptr;
}

TEST_F(RenderAnimation, AnExistingFileIsReplaced) {
  open("scene.vsc", "resolution 64\nanimationlen 0\nsphere ball resolution 8 end\ndraw ball\n");
  std::string old(200000, 'x');
  dir.write("old.avi", old);
  record(folder / "old.avi");
  std::string bytes = testsupport::readFile((folder / "old.avi").string());
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.find("xxxxxxxx"), std::string::npos) << "nothing of the old file is left";
  apptest::decodedVideo video = apptest::decodeVideo((folder / "old.avi").string());
  EXPECT_EQ(video.info.frameCount, 1);  // an animation of length 0 has one frame
  EXPECT_EQ(video.frames.size(), 1u);
}

TEST_F(RenderAnimation, ACancelledDialogRecordsNothing) {
  open("scene.vsc", movingBall);
  application->timeBar.setPosition(5);
  answerNextFileDialog("", 1);
  std::string console = testsupport::captureStdout([&] { application->renderAnimation(); });
  EXPECT_EQ(console, "");
  EXPECT_EQ(application->timeBar.position(), 5);
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_NE(entry.path().extension(), ".avi") << entry.path();
}

TEST_F(RenderAnimation, AFileThatCannotBeMadeEndsWithTheReasonAndTheMessage) {
  open("scene.vsc", movingBall);
  // A folder no one can make files in, whoever runs the test.
  answerNextFileDialog("/proc/movie.avi", 1);
  std::string console;
  testsupport::errorOf([&] { application->renderAnimation(); }, &console);
  EXPECT_NE(console.find("Couldn't create 'movie.avi': No such file or directory\n"
                         "Unable to create the avi file\n\n"),
            std::string::npos)
      << console;
  fs::current_path(folder);
}

}  // namespace
