// The real program in batch mode (scenolux --render), run as a child process.
//
// The reference picture tests/app/data/demo-001.png is the first scene of
// examples/demo.vsc. To make it again on purpose, run this suite with
// SCENOLUX_UPDATE_REFERENCES=1 and look at the picture before committing it. The same
// holds for bouncingBall-001-t*.png, the bouncing ball at three animation times.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "imagefile/image.h"
#include "programRun.h"
#include "render/PictureTesting.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using rendertest::pixelsOff;
using namespace std::chrono_literals;

namespace {

using apptest::runProgram;
using batchRun = apptest::programRun;

std::vector<std::string> pictures(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> exampleScenes() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(SCENOLUX_SOURCE_DIR) / "examples"))
    if (entry.path().extension() == ".vsc") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ExampleScenes : public ::testing::TestWithParam<std::string> {};

// Every example scene draws from start to end without an error, one picture per "draw".
TEST_P(ExampleScenes, RenderInBatchMode) {
  testsupport::TempDir out;
  fs::path scene = fs::path(SCENOLUX_SOURCE_DIR) / "examples" / GetParam();
  std::string text = testsupport::readFile(scene.string());
  int draws = 0;
  for (std::size_t at = 0; (at = text.find("\ndraw ", at)) != std::string::npos; ++at) ++draws;
  ASSERT_GT(draws, 0) << "an example shows at least one scene";

  batchRun run = runProgram({"--render", scene.string(), "--output", out.path()}, out.path());
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.log.find("Error"), std::string::npos) << run.log;
  EXPECT_EQ(apptest::countOf(run.log, "Draw took "), draws) << run.log;
  std::vector<std::string> written = pictures(out.path());
  ASSERT_EQ(static_cast<int>(written.size()), draws) << run.log;
  std::string stem = scene.stem().string();
  for (int i = 1; i <= draws; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%03d.png", stem.c_str(), i);
    EXPECT_TRUE(std::find(written.begin(), written.end(), name) != written.end()) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleScenes, ::testing::ValuesIn(exampleScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = fs::path(info.param).stem().string();
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

TEST(BatchMode, TheDemoLooksLikeItsReference) {
  testsupport::TempDir out;
  fs::path scene = fs::path(SCENOLUX_SOURCE_DIR) / "examples" / "demo.vsc";
  batchRun run = runProgram({"--render", scene.string(), "--output", out.path()}, out.path());
  ASSERT_EQ(run.status, 0) << run.log;
  image picture;
  ASSERT_EQ(picture.read(out.file("demo-001.png").c_str()), 1);
  EXPECT_EQ(picture.width, 400);
  EXPECT_EQ(picture.height, 400);
  std::string reference = std::string(SCENOLUX_TEST_DATA) + "/demo-001.png";
  if (std::getenv("SCENOLUX_UPDATE_REFERENCES")) {
    fs::create_directories(SCENOLUX_TEST_DATA);
    fs::copy_file(out.file("demo-001.png"), reference, fs::copy_options::overwrite_existing);
    return;
  }
  image expected;
  ASSERT_TRUE(fs::exists(reference));
  expected.readPNG(reference.c_str());
  ASSERT_EQ(expected.width, picture.width);
  ASSERT_EQ(expected.height, picture.height);
  EXPECT_LE(pixelsOff(picture, expected), picture.width * picture.height / 200);

  // The comparison notices a different scene: the second one.
  image other;
  ASSERT_EQ(other.read(out.file("demo-002.png").c_str()), 1);
  EXPECT_GT(pixelsOff(other, expected), picture.width * picture.height / 200);
}

// The animated example drawn at three times: each picture matches its reference, and the
// three differ from each other (the ball has moved).
TEST(BatchMode, AnimatedSceneAtChosenTimesLooksLikeItsReferences) {
  testsupport::TempDir out;
  fs::path scene = fs::path(SCENOLUX_SOURCE_DIR) / "examples" / "bouncingBall.vsc";
  const char* times[] = {"0.000", "0.700", "1.400"};
  batchRun run = runProgram(
      {"--render", scene.string(), "--output", out.path(), "--time", times[0], "--time", times[1], "--time", times[2]},
      out.path());
  ASSERT_EQ(run.status, 0) << run.log;
  image drawn[3];
  for (int i = 0; i < 3; ++i) {
    std::string name = std::string("bouncingBall-001-t") + times[i] + ".png";
    ASSERT_EQ(drawn[i].read(out.file(name).c_str()), 1) << name << "\n" << run.log;
    std::string reference = std::string(SCENOLUX_TEST_DATA) + "/" + name;
    if (std::getenv("SCENOLUX_UPDATE_REFERENCES")) {
      fs::create_directories(SCENOLUX_TEST_DATA);
      fs::copy_file(out.file(name), reference, fs::copy_options::overwrite_existing);
      continue;
    }
    image expected;
    ASSERT_TRUE(fs::exists(reference)) << reference;
    expected.readPNG(reference.c_str());
    ASSERT_EQ(expected.width, drawn[i].width);
    ASSERT_EQ(expected.height, drawn[i].height);
    EXPECT_LE(pixelsOff(drawn[i], expected), drawn[i].width * drawn[i].height / 200) << name;
  }
  EXPECT_GT(pixelsOff(drawn[0], drawn[1]), 0);
  EXPECT_GT(pixelsOff(drawn[1], drawn[2]), 0);
}

TEST(BatchMode, RelativeNamesFollowTheSceneFileAndPicturesTheOutputFolder) {
  testsupport::TempDir dir;
  dir.write("scenes/parts/ball.inc", "sphere ball resolution 16 color 0.2 0.9 0.3 end\n");
  dir.write("scenes/shots.vsc",
            "resolution 64\ninclude parts/ball.inc\n"
            "save ball saved.tga\nsavez ball depth.bmp\ndraw ball\n"
            "resolution 32\nrenderdepthmap ball 1 64 64\ndraw ball\n");
  fs::create_directories(dir.file("run"));
  batchRun run = runProgram({"--render", "../scenes/shots.vsc", "--output", "out", "--format", "bmp"}, dir.file("run"));
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(pictures(dir.file("run/out")), (std::vector<std::string>{"shots-001.bmp", "shots-002.bmp"}));
  EXPECT_TRUE(fs::exists(dir.file("scenes/saved.tga")));
  EXPECT_TRUE(fs::exists(dir.file("scenes/depth.bmp")));
  image first, second;
  ASSERT_EQ(first.readBMP(dir.file("run/out/shots-001.bmp").c_str()), 1);
  ASSERT_EQ(second.readBMP(dir.file("run/out/shots-002.bmp").c_str()), 1);
  EXPECT_EQ(first.width, 64);
  EXPECT_EQ(second.width, 32);  // every draw takes the size of its own picture
  EXPECT_NE(first.getPixel(32, 32) & 0xFFFFFF, 0u);
  EXPECT_NE(run.log.find("Wrote "), std::string::npos);
  EXPECT_NE(run.log.find("2 pictures written"), std::string::npos);
}

TEST(BatchMode, WithoutOutputFolderThePicturesGoToTheCurrentDirectory) {
  testsupport::TempDir dir;
  dir.write("scenes/one.vsc", "resolution 16\nsphere ball end\ndraw ball\n");
  fs::create_directories(dir.file("here"));
  batchRun run = runProgram({"--render", dir.file("scenes/one.vsc")}, dir.file("here"));
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(pictures(dir.file("here")), (std::vector<std::string>{"one-001.png"}));
  // The banner, without the window's hint to open a file.
  EXPECT_EQ(run.log.rfind("Scenolux Object Oriented Rendering System\n", 0), 0u) << run.log;
  EXPECT_EQ(run.log.find("Open a .vsc scene file"), std::string::npos) << run.log;
}

TEST(BatchMode, AnEmptyPictureIsSaidNotCountedAndEndsWithStatus1) {
  testsupport::TempDir dir;
  dir.write("empty.vsc", "resolution 0\nsphere ball end\ndraw ball\nresolution 8\ndraw ball\n");
  batchRun run = runProgram({"--render", dir.file("empty.vsc"), "--output", dir.file("out")}, dir.path());
  EXPECT_EQ(run.status, 1) << run.log;
  EXPECT_NE(run.log.find("Nothing written for scene 1: its picture is 0 x 0 pixels\n"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("1 picture written\n1 picture asked for was not made\n"), std::string::npos) << run.log;
  EXPECT_EQ(pictures(dir.file("out")), (std::vector<std::string>{"empty-002.png"}));
}

// Pictures are drawn off screen at their full size, larger than the screen (1280 x 1024
// under the test display) and the window; larger than this OpenGL draws, they are refused.
TEST(BatchMode, PicturesHaveTheirFullSizeUpToWhatOpenGLDrawsHere) {
  testsupport::TempDir dir;
  dir.write("big.vsc", "resolution 1500\nsphere ball color 1 0.5 0 end\ndraw ball\n"
                       "resolution 40000\ndraw ball\n");
  batchRun run = runProgram({"--render", dir.file("big.vsc"), "--output", dir.file("out")}, dir.path());
  EXPECT_EQ(run.status, 1) << run.log;
  EXPECT_NE(run.log.find("Couldn't draw a picture of 40000 x 40000 pixels: the largest this OpenGL can draw is "),
            std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("Nothing written for scene 2: its picture of 40000 x 40000 pixels can't be drawn here\n"),
            std::string::npos)
      << run.log;
  ASSERT_EQ(pictures(dir.file("out")), (std::vector<std::string>{"big-001.png"}));
  image picture;
  ASSERT_EQ(picture.readPNG(dir.file("out/big-001.png").c_str()), 1);
  EXPECT_EQ(picture.width, 1500);
  EXPECT_EQ(picture.height, 1500);
  // The ball in the middle, the background in the corners: drawn, not left transparent.
  EXPECT_EQ(picture.getPixel(750, 750) >> 24, 255u);
  EXPECT_GT(picture.getPixel(750, 750) >> 16 & 0xFF, 100u);
  EXPECT_EQ(picture.getPixel(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(picture.getPixel(1499, 1499) & 0xFFFFFF, 0u);
}

// Pictures are drawn off-screen with several samples a pixel, also now that the hidden
// drawing area's own buffers have none: a tilted square's edges get shades between its
// colour and the background's, where one sample a pixel gives only the two.
TEST(BatchMode, PicturesKeepTheirAntialiasing) {
  testsupport::TempDir dir;
  dir.write("tilt.vsc", "resolution 64\n"
                        "mesh tile 1 face 4  -0.5 -0.5 0  0.5 -0.5 0  0.5 0.5 0  -0.5 0.5 0 end\n"
                        "component tilted 1 object tile color 1 1 1 rotate 0 0 25 end\n"
                        "draw tilted\n");
  batchRun run = runProgram({"--render", dir.file("tilt.vsc"), "--output", dir.file("out")}, dir.path());
  ASSERT_EQ(run.status, 0) << run.log;
  image picture;
  ASSERT_EQ(picture.readPNG(dir.file("out/tilt-001.png").c_str()), 1);
  int inside = 0, between = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      unsigned green = picture.getPixel(x, y) >> 8 & 0xFF;
      if (green > 0) ++inside;
      if (green > 0 && green < 0xFF * 9 / 10) ++between;
    }
  EXPECT_GT(inside, 400) << "the square is drawn";
  EXPECT_GT(between, 40) << "its edges are antialiased";
}

// A scene file from someone else cannot write outside its folder, nor through a link;
// names that write nothing are warned about, and the run ends with status 1.
TEST(BatchMode, HostileSaveNamesAreRefusedAndTheRunFails) {
  testsupport::TempDir dir;
  dir.write("victim.txt", "keep me");
  dir.write("scenes/sub/keep", "");
  fs::create_symlink("../victim.txt", dir.file("scenes/link.bmp"));
  dir.write("scenes/hostile.vsc",
            "resolution 16\nsphere ball end\n"
            "save ball sub/../../escape.bmp\nsave ball link.bmp\nsavez ball noext\n"
            "save ball sub/inside.bmp\nsavez ball sub/depth.png\nrenderdepthmap ball 100 8 8\ndraw ball\n");
  batchRun run = runProgram({"--render", dir.file("scenes/hostile.vsc"), "--output", dir.file("out")}, dir.path());
  EXPECT_EQ(run.status, 1) << run.log;
  EXPECT_EQ(testsupport::readFile(dir.file("victim.txt")), "keep me");
  EXPECT_FALSE(fs::exists(dir.file("escape.bmp")));
  EXPECT_FALSE(fs::exists(dir.file("scenes/noext")));
  EXPECT_TRUE(fs::exists(dir.file("scenes/sub/inside.bmp")));
  EXPECT_EQ(testsupport::readFile(dir.file("scenes/sub/depth.png")).substr(0, 4), "\x89PNG");
  EXPECT_EQ(apptest::countOf(run.log, "Warning:\t"), 4) << run.log;
  EXPECT_NE(run.log.find("1 picture written\n4 pictures asked for were not made\n"), std::string::npos) << run.log;
}

// A name in the scene's folder that is a hard link to a file elsewhere: the picture
// replaces the name, and the file elsewhere stays as it was. A name in a folder that does
// not exist is warned about like every other name that cannot be written: the run goes
// on, and ends with status 1.
TEST(BatchMode, SavedPicturesReplaceTheirNameAndAMissingFolderIsWarnedAbout) {
  testsupport::TempDir dir;
  std::string victim = dir.write("victim.bmp", "keep me");
  dir.write("scenes/shots.vsc", "resolution 16\nsphere ball end\nsave ball hard.bmp\nsave ball missing/x.bmp\n"
                                "draw ball\n");
  fs::create_hard_link(victim, dir.file("scenes/hard.bmp"));
  batchRun run = runProgram({"--render", dir.file("scenes/shots.vsc"), "--output", dir.file("out")}, dir.path());
  EXPECT_EQ(run.status, 1) << run.log;
  EXPECT_EQ(testsupport::readFile(victim), "keep me");
  image saved;
  ASSERT_EQ(saved.readBMP(dir.file("scenes/hard.bmp").c_str()), 1);
  EXPECT_EQ(saved.width, 16);
  EXPECT_NE(run.log.find("Warning:\tWon't write 'missing/x.bmp': its folder 'missing' does not exist\n"),
            std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("1 picture written\n1 picture asked for was not made\n"), std::string::npos) << run.log;
}

// An earlier run's numbered picture stays until this run's picture replaces it whole: a
// picture that cannot be drawn, or cannot be written on a full disk, takes nothing away.
TEST(BatchMode, AnEarlierPictureStaysUnlessANewOneReplacesItWhole) {
  testsupport::TempDir dir;
  // (A picture larger than OpenGL draws goes the same way as an empty one, only slower.)
  dir.write("sizes.vsc", "resolution 0\nsphere ball end\ndraw ball\n");
  std::string first = dir.write("out/sizes-001.png", "earlier picture");
  batchRun run = runProgram({"--render", dir.file("sizes.vsc"), "--output", dir.file("out")}, dir.path());
  EXPECT_EQ(run.status, 1) << run.log;
  EXPECT_EQ(testsupport::readFile(first), "earlier picture");

  // A file system of 64 KiB of its own (mounting needs the right to; without it the full
  // disk is not tried).
  fs::create_directories(dir.file("disk"));
  if (mount("tmpfs", dir.file("disk").c_str(), "tmpfs", 0, "size=64k") != 0) {
    std::printf("No file system of our own could be mounted: the full disk is not tried\n");
    return;
  }
  std::string earlier = dir.write("disk/big-001.bmp", "earlier picture");
  dir.write("big.vsc", "resolution 200\nsphere ball end\ndraw ball\n");  // 120 000 bytes as a BMP
  batchRun full = runProgram({"--render", dir.file("big.vsc"), "--output", dir.file("disk"), "--format", "bmp"},
                             dir.path());
  EXPECT_EQ(full.status, 1) << full.log;
  EXPECT_NE(full.log.find("While trying to write file '" + dir.file("disk/big-001.bmp") +
                          "': No space left on device"),
            std::string::npos)
      << full.log;
  EXPECT_EQ(testsupport::readFile(earlier), "earlier picture");
  EXPECT_EQ(pictures(dir.file("disk")), (std::vector<std::string>{"big-001.bmp"}));
  umount2(dir.file("disk").c_str(), MNT_DETACH);
}

TEST(BatchMode, AnOutputFolderThatCannotBeMadeIsReportedWithTheReason) {
  testsupport::TempDir dir;
  dir.write("one.vsc", "resolution 16\nsphere ball end\ndraw ball\n");
  std::string plain = dir.write("plain", "a file, not a folder");
  batchRun run = runProgram({"--render", dir.file("one.vsc"), "--output", plain + "/out"}, dir.path());
  EXPECT_EQ(run.status, 1) << run.log;
  EXPECT_NE(run.log.find("Couldn't make the output folder '" + plain + "/out': Not a directory\n"), std::string::npos)
      << run.log;
  batchRun onFile = runProgram({"--render", dir.file("one.vsc"), "--output", plain}, dir.path());
  EXPECT_EQ(onFile.status, 1) << onFile.log;
  EXPECT_NE(onFile.log.find("Couldn't make the output folder '" + plain + "': "), std::string::npos) << onFile.log;
  EXPECT_EQ(testsupport::readFile(plain), "a file, not a folder");
}

TEST(BatchMode, AnErrorIsReportedOnTheConsoleAndEndsWithStatus1) {
  testsupport::TempDir dir;
  dir.write("bad.vsc", "resolution 16\nsphere ball end\ndraw ball\nfrobnicate 1 2\ndraw ball\n");
  batchRun run = runProgram({"--render", dir.file("bad.vsc"), "--output", dir.file("out")}, dir.path());
  EXPECT_EQ(run.status, 1) << run.log;
  EXPECT_NE(run.log.find("Error:\tUnknown command: frobnicate\n    File: \t" + dir.file("bad.vsc") +
                         "\n    Line: \t3\n    frobnicate 1 2\n    ^\n"),
            std::string::npos)
      << run.log;
  EXPECT_EQ(pictures(dir.file("out")), (std::vector<std::string>{"bad-001.png"}));  // the scene before the error

  batchRun missing = runProgram({"--render", dir.file("none.vsc")}, dir.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.log.find("Couldn't open file '" + dir.file("none.vsc") + "'"), std::string::npos) << missing.log;
}

// Folders nested deeper than any one path the system takes, made and removed one step at
// a time (no call ever sees the whole path).
class deepFolders {
 public:
  deepFolders(const std::string& root, const std::string& name, int depth) : name(name) {
    folders.push_back(open(root.c_str(), O_RDONLY | O_DIRECTORY));
    for (int i = 0; i < depth; ++i) {
      mkdirat(folders.back(), name.c_str(), 0755);
      folders.push_back(openat(folders.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
      relative += name + "/";
    }
  }
  ~deepFolders() {
    for (const std::string& file : files) unlinkat(folders.back(), file.c_str(), 0);
    while (folders.size() > 1) {
      close(folders.back());
      folders.pop_back();
      unlinkat(folders.back(), name.c_str(), AT_REMOVEDIR);
    }
    close(folders.back());
  }
  // Writes a file into the deepest folder and returns its name relative to the root.
  std::string write(const std::string& file, const std::string& text) {
    int fd = openat(folders.back(), file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    files.push_back(file);
    return relative + file;
  }

 private:
  std::string name;
  std::string relative;
  std::vector<int> folders;
  std::vector<std::string> files;
};

TEST(BatchMode, ASceneFileBeyondTheLongestPathOpensByTheNameGiven) {
  testsupport::TempDir dir;
  deepFolders deep(dir.path(), std::string(200, 'd'), 22);  // over 4400 bytes
  std::string scene = deep.write("deep.vsc", "resolution 16\nsphere ball end\ndraw ball\n");
  ASSERT_GT(scene.size(), static_cast<std::size_t>(PATH_MAX));
  batchRun run = runProgram({"--render", scene, "--output", dir.file("out")}, dir.path());
  EXPECT_EQ(run.status, 0) << run.log.substr(0, 2000);
  EXPECT_EQ(run.log.find("Couldn't open file"), std::string::npos);
  EXPECT_EQ(pictures(dir.file("out")), (std::vector<std::string>{"deep-001.png"}));
}

TEST(BatchMode, WithoutADisplayItDrawsOnAServerOfItsOwn) {
  testsupport::TempDir dir;
  dir.write("one.vsc", "resolution 24\nsphere ball end\ndraw ball\n");
  batchRun run = runProgram({"--render", dir.file("one.vsc")}, dir.path(), "");
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("No X display: drawing on a private Xvfb at :"), std::string::npos) << run.log;
  EXPECT_TRUE(fs::exists(dir.file("one-001.png")));
}

TEST(CommandLine, HelpVersionAndMistakes) {
  testsupport::TempDir dir;
  batchRun help = runProgram({"--help"}, dir.path(), "");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.log.rfind("Usage: scenolux", 0), 0u) << help.log;
  batchRun version = runProgram({"--version"}, dir.path(), "");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.log, std::string("scenolux ") + SCENOLUX_VERSION + "\n");
  batchRun wrong = runProgram({"--frobnicate"}, dir.path(), "");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.log.rfind("scenolux: unknown option '--frobnicate'\n", 0), 0u) << wrong.log;
}

TEST(CommandLine, TheWindowWithoutADisplayExplainsItself) {
  testsupport::TempDir dir;
  batchRun run = runProgram({}, dir.path(), "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.log.rfind("Scenolux Object Oriented Rendering System\n", 0), 0u) << run.log;
  EXPECT_NE(run.log.find("Open a .vsc scene file to begin\n"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("the window needs an X display"), std::string::npos) << run.log;
}

}  // namespace
