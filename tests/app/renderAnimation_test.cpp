// Animation > Render Animation in this process, with the save dialog answered: what is
// drawn, what is written, and what the written frames show when they are read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ApplicationFixture.h"
#include "imagefile/image.h"
#include "platform/testing/DialogAnswers.h"
#include "programRun.h"
#include "support/ErrorCapture.h"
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
  // Records through the menu command with the dialog answered by `path`; gives the console.
  std::string record(const fs::path& path) {
    answerNextFileDialog(path.string(), 1);
    return testsupport::captureStdout([&] { application->renderAnimation(); });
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

TEST_F(RenderAnimation, TwoSecondsAtTenFramesGiveTwentyOneFramesOfTheWholeClientArea) {
  open("scene.vsc", movingBall);
  fs::create_directories(folder / "videos");
  std::string console = record(folder / "videos" / "movie.avi");
  // Frame 0 is drawn before the file is opened and again as the first frame.
  EXPECT_EQ(apptest::countOf(console, "Draw took "), 22) << console;
  EXPECT_EQ(fs::current_path(), folder / "videos");
  EXPECT_EQ(application->timeBar.position(), 20);  // left on the last frame
  EXPECT_EQ(label(), " t = 2.000");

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
  // The main window's client area: the 120 x 120 picture and the 20-pixel control row,
  // not the drawing area inside its border.
  EXPECT_EQ(video.info.width, application->mainWindow.width());
  EXPECT_EQ(video.info.height, application->mainWindow.height());
  EXPECT_EQ(video.info.width, 120);
  EXPECT_EQ(video.info.height, 140);
  EXPECT_EQ(application->drawingArea.width(), 116);

  // Frame k shows time k / 10 in the drawing area, 2 pixels in from the client area's corner.
  for (int k : {0, 7, 20}) {
    image expected = drawingAreaAt(k);
    ASSERT_EQ(expected.width, 116);
    EXPECT_TRUE(apptest::showsPicture(video.frames[k], 120, 2, 2, expected)) << "frame " << k;
    // The comparison tells the ball at the start from the ball at the end.
    EXPECT_FALSE(apptest::showsPicture(video.frames[k == 0 ? 20 : 0], 120, 2, 2, expected)) << "frame " << k;
  }

  // Each frame's control row shows that frame's time in the label (x 41 to 139).
  auto labelDiffers = [&](int a, int b) {
    for (int y = 120; y < 140; ++y)
      for (int x = 41; x < 140; ++x)
        for (int c = 0; c < 3; ++c) {
          std::size_t at = (static_cast<std::size_t>(y) * 120 + x) * 4 + c;
          if (std::abs(video.frames[a][at] - video.frames[b][at]) > 60) return true;
        }
    return false;
  };
  EXPECT_TRUE(labelDiffers(0, 1));
  EXPECT_TRUE(labelDiffers(19, 20));
}

TEST_F(RenderAnimation, FrameZeroIsDrawnTwiceAndWrittenOnce) {
  open("scene.vsc", movingBall);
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
