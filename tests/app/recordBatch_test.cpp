// The real program recording animations in batch mode (scenolux --render with --video or
// --frames): the files it writes, their frames read back, and its mistakes.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "imagefile/image.h"
#include "platform/AtomicFile.h"
#include "programRun.h"
#include "support/TestSupport.h"
#include "videoFrames.h"

namespace fs = std::filesystem;
using apptest::runProgram;

namespace {

// Two scenes: a white ball crossing the picture in two seconds at ten frames a second,
// then the same ball without animation (length 0: one frame).
const char* twoScenes =
    "resolution 96\nframespersec 10\nanimationlen 2\n"
    "sphere ball radius 0.4 resolution 12 color 1 1 1 end\n"
    "animatedshape mover object ball position linear 2\n"
    "  key 0 val -0.8 0 0\n  key 2 val 0.8 0 0\n end\nend\n"
    "draw mover\n"
    "animationlen 0\ndraw mover\n";

class RecordBatch : public ::testing::Test {
 protected:
  void SetUp() override { scene = dir.write("scenes/moving.vsc", twoScenes); }

  // The picture --time draws for the first scene at frame k of ten per second.
  image pictureAtTime(int k) {
    char time[16];
    std::snprintf(time, sizeof time, "%.3f", k / 10.0);
    testsupport::TempDir out;
    apptest::programRun run = runProgram({"--render", scene, "--output", out.path(), "--time", time}, out.path());
    image picture;
    std::string name = out.file(std::string("moving-001-t") + time + ".png");
    EXPECT_EQ(run.status, 0) << run.log;
    if (fs::exists(name)) picture.read(name.c_str());
    return picture;
  }

  testsupport::TempDir dir;
  std::string scene;
};

TEST_F(RecordBatch, VideoAviRecordsEveryFrameOfEveryScene) {
  apptest::programRun run = runProgram({"--render", scene, "--output", "out", "--video", "avi"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.log;
  fs::path out = fs::path(dir.path()) / "out";
  EXPECT_EQ(testsupport::namesIn(out), (std::vector<std::string>{"moving-001.avi", "moving-002.avi"}));
  // The progress replaces each recorded frame's "Draw took"; the console is not a terminal.
  EXPECT_EQ(apptest::countOf(run.log, "Draw took "), 2) << run.log;
  EXPECT_NE(run.log.find("frame 1 of 21\nframe 2 of 21\n"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("frame 21 of 21\n"), std::string::npos);
  EXPECT_NE(run.log.find("frame 1 of 1\n"), std::string::npos);
  EXPECT_NE(run.log.find("2 videos written\n"), std::string::npos) << run.log;

  apptest::decodedVideo first = apptest::decodeVideo((out / "moving-001.avi").string());
  ASSERT_TRUE(first.opened) << first.reason;
  EXPECT_EQ(first.info.codec, "msmpeg4v2");
  EXPECT_EQ(first.info.fourCC, apptest::fourCC('M', 'P', '4', '2'));
  EXPECT_EQ(first.info.rateNumerator, 10);
  EXPECT_EQ(first.info.rateDenominator, 1);
  EXPECT_EQ(first.info.frameCount, 21);
  EXPECT_EQ(first.info.width, 96);  // the drawing area's picture
  EXPECT_EQ(first.info.height, 96);
  ASSERT_EQ(first.frames.size(), 21u);
  apptest::decodedVideo second = apptest::decodeVideo((out / "moving-002.avi").string());
  EXPECT_EQ(second.info.frameCount, 1);
  EXPECT_EQ(second.frames.size(), 1u);

  // Frame k is the picture of time k / 10, within what the codec changes.
  for (int k : {0, 7, 20}) {
    image expected = pictureAtTime(k);
    ASSERT_EQ(expected.width, 96);
    EXPECT_TRUE(apptest::showsPicture(first.frames[k], 96, 0, 0, expected)) << "frame " << k;
    // The comparison tells the ball at the start from the ball at the end.
    EXPECT_FALSE(apptest::showsPicture(first.frames[k < 10 ? 20 : 0], 96, 0, 0, expected)) << "frame " << k;
  }
}

// On a terminal (here the pseudo-terminal of script(1)) the progress is one line written over.
TEST_F(RecordBatch, OnATerminalTheProgressIsWrittenOverInPlace) {
  std::string command =
      "'" + apptest::programPath() + "' --render '" + scene + "' --output '" + dir.path() + "/out' --video avi";
  std::string printed;
  int status = apptest::runCommand({"script", "-qec", command, "/dev/null"}, apptest::currentDisplay(), &printed,
                                   std::chrono::seconds(120));
  ASSERT_EQ(status, 0) << printed;
  EXPECT_NE(printed.find("\rframe 1 of 21\rframe 2 of 21\r"), std::string::npos) << printed;
  EXPECT_NE(printed.find("\rframe 21 of 21\r\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("frame 2 of 21\r\n"), std::string::npos) << printed;
}

TEST_F(RecordBatch, VideoMp4IsH264WithAnOddSideMadeEven) {
  std::string odd = dir.write("odd.vsc",
                              "resolution 65\nframespersec 10\nanimationlen 2\n"
                              "sphere ball radius 0.4 resolution 12 color 1 1 1 end\ndraw ball\n");
  apptest::programRun run = runProgram({"--render", odd, "--video", "MP4"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.log;
  apptest::decodedVideo video = apptest::decodeVideo(dir.file("odd-001.mp4"));
  ASSERT_TRUE(video.opened) << video.reason;
  EXPECT_NE(video.info.container.find("mp4"), std::string::npos) << video.info.container;
  EXPECT_EQ(video.info.codec, "h264");
  EXPECT_EQ(video.info.rateNumerator, 10);
  EXPECT_EQ(video.info.frameCount, 21);
  EXPECT_EQ(video.frames.size(), 21u);
  // H.264 takes even sides only: the last column and row are repeated.
  EXPECT_EQ(video.info.width, 66);
  EXPECT_EQ(video.info.height, 66);
}

TEST_F(RecordBatch, FramesWritesEveryFrameAsANumberedPicture) {
  apptest::programRun run =
      runProgram({"--render", scene, "--output", "out", "--frames", "--format", "bmp"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.log;
  std::vector<std::string> expected;
  for (int k = 0; k <= 20; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "moving-001-f%04d.bmp", k);
    expected.push_back(name);
  }
  expected.push_back("moving-002-f0000.bmp");
  fs::path out = fs::path(dir.path()) / "out";
  EXPECT_EQ(testsupport::namesIn(out), expected);
  EXPECT_NE(run.log.find("22 pictures written\n"), std::string::npos) << run.log;

  // Without a codec in between, frame 7 is exactly the picture of time 0.7.
  image frame, atTime = pictureAtTime(7);
  ASSERT_EQ(frame.read((out / "moving-001-f0007.bmp").c_str()), 1);
  ASSERT_EQ(frame.width, atTime.width);
  int differing = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      differing += (frame.getPixel(x, y) & 0xFFFFFF) != (atTime.getPixel(x, y) & 0xFFFFFF);
  EXPECT_EQ(differing, 0);
}

TEST_F(RecordBatch, AFolderThatCannotBeWrittenEndsWithStatus1) {
  // No one can make files in /proc, whoever runs the test.
  struct failure {
    const char* option;
    const char* value;
    const char* message;
  } failures[] = {
      {"--video", "avi",
       "Couldn't create '/proc/moving-001.avi': No such file or directory\nUnable to create the avi file\n"},
      {"--video", "mp4",
       "Couldn't create '/proc/moving-001.mp4': No such file or directory\nUnable to create the mp4 file\n"},
      {"--frames", nullptr,
       "Couldn't create file\nWhile trying to write file '/proc/moving-001-f0000.png': No such file or directory"},
  };
  for (const failure& f : failures) {
    std::vector<std::string> arguments{"--render", scene, "--output", "/proc", f.option};
    if (f.value) arguments.push_back(f.value);
    apptest::programRun run = runProgram(arguments, dir.path());
    EXPECT_EQ(run.status, 1) << f.option << "\n" << run.log;
    EXPECT_NE(run.log.find(f.message), std::string::npos) << run.log;
  }
}

// An empty picture cannot be recorded: the run fails as it does for pictures, and the
// scenes that can be recorded still are.
TEST_F(RecordBatch, AnEmptyPictureIsNotRecordedAndEndsWithStatus1) {
  std::string empty = dir.write("scenes/empty.vsc",
                                "resolution 0\nsphere ball end\ndraw ball\nresolution 16\nanimationlen 0\ndraw ball\n");
  struct mode {
    std::vector<std::string> options;
    std::string written;
  } modes[] = {
      {{"--video", "avi"}, "\n1 video written\n1 scene was not recorded\n"},
      {{"--frames"}, "\n1 picture written\n1 scene was not recorded\n"},
  };
  for (const mode& m : modes) {
    SCOPED_TRACE(m.options[0]);
    std::vector<std::string> arguments{"--render", empty, "--output", "out"};
    arguments.insert(arguments.end(), m.options.begin(), m.options.end());
    apptest::programRun run = runProgram(arguments, dir.path());
    EXPECT_EQ(run.status, 1) << run.log;
    EXPECT_NE(run.log.find("Nothing recorded: the picture is 0 x 0 pixels\n"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find(m.written), std::string::npos) << run.log;
    // The scene after it is recorded.
    EXPECT_NE(run.log.find("Wrote " + dir.file("out/empty-002")), std::string::npos) << run.log;
  }
}

// Links already in the output folder are replaced by the new files, never written
// through: the file they led to stays as it was.
TEST_F(RecordBatch, LinksInTheOutputFolderAreReplacedNotWrittenThrough) {
  std::string victim = dir.write("victim.txt", "keep me");
  fs::create_directories(dir.file("out"));
  fs::create_symlink(victim, dir.file("out/moving-001.avi"));
  fs::create_symlink(victim, dir.file("out/moving-002-f0000.png"));
  fs::create_hard_link(victim, dir.file("out/moving-002.avi"));
  apptest::programRun video = runProgram({"--render", scene, "--output", "out", "--video", "avi"}, dir.path());
  ASSERT_EQ(video.status, 0) << video.log;
  apptest::programRun frames = runProgram({"--render", scene, "--output", "out", "--frames"}, dir.path());
  ASSERT_EQ(frames.status, 0) << frames.log;
  EXPECT_EQ(testsupport::readFile(victim), "keep me");
  for (const char* name : {"out/moving-001.avi", "out/moving-002-f0000.png"})
    EXPECT_FALSE(fs::is_symlink(dir.file(name))) << name;
  EXPECT_EQ(fs::hard_link_count(victim), 1u);
  apptest::decodedVideo first = apptest::decodeVideo(dir.file("out/moving-001.avi"));
  ASSERT_TRUE(first.opened) << first.reason;
  EXPECT_EQ(first.info.frameCount, 21);
  image picture;
  ASSERT_EQ(picture.readPNG(dir.file("out/moving-002-f0000.png").c_str()), 1);
  EXPECT_EQ(picture.width, 96);
}

// A recording stopped half-way leaves the video of an earlier run as it was. Stopped with
// TERM it leaves nothing beside it; killed outright it may, and the next run writing into
// that folder removes what it left.
TEST_F(RecordBatch, ARecordingStoppedHalfWayLeavesTheEarlierVideo) {
  using namespace std::chrono_literals;
  std::string longScene = dir.write("scenes/long.vsc",
                                    "resolution 64\nframespersec 30\nanimationlen 100\n"
                                    "sphere ball radius 0.4 resolution 12 color 1 1 1 end\n"
                                    "animatedshape mover object ball position linear 2\n"
                                    "  key 0 val -0.8 0 0\n  key 100 val 0.8 0 0\n end\nend\ndraw mover\n");
  std::string earlier = dir.write("out/long-001.avi", "the earlier video");
  auto temporaries = [&] {
    int count = 0;
    for (const std::string& name : testsupport::namesIn(dir.file("out")))
      count += platform::AtomicFile::isTemporaryName(name);
    return count;
  };
  for (int signalNumber : {SIGTERM, SIGKILL}) {
    apptest::childProcess run({apptest::programPath(), "--render", longScene, "--output", "out", "--video", "avi"},
                              dir.path(), apptest::currentDisplay(), dir.file("log-" + std::to_string(signalNumber)));
    ASSERT_TRUE(apptest::waitFor([&] { return run.log().find("frame 10 of 3001\n") != std::string::npos; }, 120s))
        << run.log();
    EXPECT_EQ(temporaries(), 1);
    kill(run.id(), signalNumber);
    EXPECT_EQ(run.wait(60s), -1) << run.log();  // ended by the signal
    EXPECT_EQ(testsupport::readFile(earlier), "the earlier video");
    EXPECT_EQ(temporaries(), signalNumber == SIGKILL ? 1 : 0) << signalNumber;
  }
  apptest::programRun next = runProgram({"--render", scene, "--output", "out", "--video", "avi"}, dir.path());
  ASSERT_EQ(next.status, 0) << next.log;
  EXPECT_EQ(testsupport::namesIn(dir.file("out")),
            (std::vector<std::string>{"long-001.avi", "moving-001.avi", "moving-002.avi"}));
  EXPECT_EQ(testsupport::readFile(earlier), "the earlier video");
}

TEST_F(RecordBatch, RecordingWithTimesOrBothKindsIsAUsageError) {
  const std::vector<std::string> lines[] = {
      {"--render", scene, "--video", "avi", "--time", "1"},
      {"--render", scene, "--frames", "--time", "1"},
      {"--render", scene, "--video", "avi", "--frames"},
      {"--render", scene, "--video", "mov"},
      {scene, "--frames"},
  };
  for (const auto& line : lines) {
    apptest::programRun run = runProgram(line, dir.path(), "");
    EXPECT_EQ(run.status, 2) << run.log;
    EXPECT_NE(run.log.find("Usage: scenolux"), std::string::npos) << run.log;
  }
  EXPECT_EQ(testsupport::namesIn(dir.path()), std::vector<std::string>{"scenes"});
}

}  // namespace
