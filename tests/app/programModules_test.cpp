// The program's modules: the video encoder (FFmpeg) and the dialogs (GTK) are loaded only
// when a video is written or a dialog shown, and a program that cannot find them still
// draws pictures and says why it cannot write a video.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "programRun.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

const char* movingBall =
    "resolution 32\nframespersec 4\nanimationlen 0.5\n"
    "sphere ball radius 0.4 resolution 8 color 1 1 1 end\n"
    "animatedshape mover object ball position linear 2\n"
    "  key 0 val -0.5 0 0\n  key 0.5 val 0.5 0 0\n end\nend\n"
    "draw mover\n";

// Everything the dynamic loader opened while the program ran with the arguments.
std::string filesLoaded(const std::string& program, const std::vector<std::string>& arguments,
                        const testsupport::TempDir& dir, int& status) {
  std::string trace = dir.file("loader");
  std::vector<std::string> argv{"env", "LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + trace, program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string output;
  status = apptest::runCommand(argv, apptest::currentDisplay(), &output, std::chrono::seconds(120));
  std::string opened;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().rfind("loader", 0) == 0) opened += testsupport::readFile(entry.path().string());
  return opened;
}

}  // namespace

TEST(ProgramModules, APictureLoadsNeitherFfmpegNorGtkAndAVideoLoadsFfmpeg) {
  testsupport::TempDir dir;
  std::string scene = dir.write("ball.vsc", movingBall);
  struct run {
    const char* option;
    bool video;
  } runs[] = {{nullptr, false}, {"avi", true}};
  for (const run& r : runs) {
    testsupport::TempDir traces;
    std::vector<std::string> arguments{"--render", scene, "--output", dir.file("out")};
    if (r.option) arguments.insert(arguments.end(), {"--video", r.option});
    int status = -1;
    std::string opened = filesLoaded(apptest::programPath(), arguments, traces, status);
    SCOPED_TRACE(r.option ? r.option : "picture");
    EXPECT_EQ(status, 0);
    ASSERT_NE(opened.find("libGL"), std::string::npos) << "no trace of the loader:\n" << opened.substr(0, 2000);
    EXPECT_EQ(opened.find("video.so") != std::string::npos, r.video);
    EXPECT_EQ(opened.find("libavcodec") != std::string::npos, r.video);
    EXPECT_EQ(opened.find("dialogs.so"), std::string::npos);
    EXPECT_EQ(opened.find("libgtk-3"), std::string::npos);
  }
  EXPECT_TRUE(fs::exists(dir.file("out/ball-001.png")));
  EXPECT_TRUE(fs::exists(dir.file("out/ball-001.avi")));
}

TEST(ProgramModules, WithoutItsModulesTheProgramDrawsAndSaysWhyItWritesNoVideo) {
  testsupport::TempDir dir;
  std::string scene = dir.write("ball.vsc", movingBall);
  // A copy of the program in a folder of its own has no modules beside it.
  std::string program = dir.file("bin/scenolux");
  fs::create_directories(dir.file("bin"));
  fs::copy_file(apptest::programPath(), program);

  std::string log;
  int status = apptest::runCommand({program, "--render", scene, "--output", dir.file("out")},
                                   apptest::currentDisplay(), &log, std::chrono::seconds(120));
  EXPECT_EQ(status, 0) << log;
  EXPECT_TRUE(fs::exists(dir.file("out/ball-001.png"))) << log;

  status = apptest::runCommand({program, "--render", scene, "--output", dir.file("out"), "--video", "avi"},
                               apptest::currentDisplay(), &log, std::chrono::seconds(120));
  EXPECT_EQ(status, 1) << log;
  std::size_t reason = log.find("Couldn't load the video encoder: the module video.so is not installed");
  std::size_t failure = log.find("Unable to create the avi file");
  ASSERT_NE(reason, std::string::npos) << log;
  ASSERT_NE(failure, std::string::npos) << log;
  EXPECT_LT(reason, failure) << log;
  EXPECT_FALSE(fs::exists(dir.file("out/ball-001.avi")));
}
