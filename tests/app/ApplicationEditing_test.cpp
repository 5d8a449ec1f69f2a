// The editing loop in this process: reload to the same scene, watching with errors shown
// in the drawing area, the camera put back, the recent files, the hint without a file
// and a picture that keeps its proportions in a window of another shape.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "ApplicationFixture.h"
#include "app/RecentFiles.h"
#include "imagefile/image.h"
#include "platform/FilesRead.h"
#include "platform/testing/DialogAnswers.h"
#include "platform/WindowSystem.h"
#include "shapes/shapeRegistry.h"
#include "programRun.h"
#include "support/ErrorCapture.h"
#include "support/TestSupport.h"

using namespace platform;
using apptest::ApplicationTest;
namespace fs = std::filesystem;

namespace {

const char* threeScenes =
    "resolution 100\n"
    "sphere first resolution 12 color 1 0 0 end\ndraw first\n"
    "sphere second resolution 12 color 0 1 0 end\ndraw second\n"
    "sphere third resolution 12 color 0 0 1 end\ndraw third\n";

// Runs the message loop until the condition holds (at most `seconds`).
bool loopUntil(const std::function<bool()>& condition, int seconds = 20) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Message m;
    while (peekMessage(m, true)) {
      translateMessage(m);
      dispatchMessage(m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The drawing area's pixels as shown (blue, green, red, alpha; bottom row first).
struct shownPicture {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  // 0xRRGGBB at (x, y), y from the top.
  unsigned at(int x, int y) const {
    const unsigned char* p = &pixels[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
    return (unsigned(p[2]) << 16) | (unsigned(p[1]) << 8) | p[0];
  }
};

class Editing : public ApplicationTest {
 protected:
  shownPicture shown() {
    shownPicture picture;
    application->drawingArea.useWindow();
    picture.width = application->drawingArea.currentWidth();
    picture.height = application->drawingArea.currentHeight();
    application->drawingArea.readPixels(picture.pixels);
    return picture;
  }
  void write(const std::string& name, const std::string& text) { dir.write(name, text); }
  template <typename Fn>
  std::string quietly(Fn&& work) {
    return testsupport::captureStdout([&] { work(); });
  }
};

TEST_F(Editing, ReloadReadsTheFileAgainAndGoesOnToTheSameScene) {
  write("scene.vsc", threeScenes);
  quietly([&] { application->openNamedSceneFile("scene.vsc"); });
  quietly([&] { application->nextScene(); });
  EXPECT_EQ(application->scenesShown(), 2);
  // The second sphere becomes yellow; F5 and Ctrl+R both show it again, from the new text.
  std::string changed = threeScenes;
  changed.replace(changed.find("0 1 0"), 5, "1 1 0");
  write("scene.vsc", changed);
  fs::current_path(folder / "..");  // a dialog may have moved elsewhere meanwhile
  quietly([&] { application->keyDown(VK_F1 + 4, 0); });
  EXPECT_EQ(application->scenesShown(), 2);
  ASSERT_EQ(application->theScene.currentShape, findShape("second"));
  EXPECT_EQ(fs::current_path(), folder);
  unsigned yellow = shown().at(48, 48);
  EXPECT_GT(yellow >> 16, 150u) << std::hex << yellow;
  EXPECT_GT((yellow >> 8) & 0xFF, 150u) << std::hex << yellow;
  EXPECT_LT(yellow & 0xFF, 80u) << std::hex << yellow;
  quietly([&] {
    application->keyDown(VK_CONTROL, 0);
    application->keyDown('R', 0);
    application->keyUp(VK_CONTROL, 0);
  });
  EXPECT_EQ(application->theScene.currentShape, findShape("second"));
  // Without a file, reloading does nothing.
  Application other;
  other.reload();
  EXPECT_EQ(other.theScene.currentShape, nullptr);
}

TEST_F(Editing, ReloadKeepsTheTimeOfTheAnimation) {
  write("ball.vsc", "resolution 100\nanimationlen 2\nsphere ball end\ndraw ball\n");
  quietly([&] { application->openNamedSceneFile("ball.vsc"); });
  application->timeBar.setPosition(30);
  quietly([&] { application->timeChanged(30); });
  quietly([&] { application->reload(); });
  EXPECT_EQ(application->timeBar.position(), 30);
  EXPECT_EQ(label(), " t = 1.000");
}

TEST_F(Editing, HomePutsBackTheCameraOfTheSceneShown) {
  write("scene.vsc",
        "resolution 100\nsphere a end\ncam 0 0 9\ndraw a\ncam 0 3 6\nint 0 1 0\nup 1 0 0\nsphere b end\ndraw b\n");
  quietly([&] { application->openNamedSceneFile("scene.vsc"); });
  quietly([&] {
    application->leftDown(10, 10);
    application->mouseDrag(60, 30);
  });
  EXPECT_NE(application->theScene.camera.z, 9.0f);
  quietly([&] { application->keyDown(VK_HOME, 0); });
  EXPECT_FLOAT_EQ(application->theScene.camera.z, 9.0f);
  EXPECT_FLOAT_EQ(application->theScene.camera.x, 0.0f);
  quietly([&] { application->nextScene(); });
  quietly([&] {
    application->translateMode();
    application->leftDown(10, 10);
    application->mouseDrag(50, 70);
  });
  quietly([&] { application->resetCamera(); });
  const vector4& s = application->theScene.camera;
  EXPECT_FLOAT_EQ(s.y, 3.0f);
  EXPECT_FLOAT_EQ(s.z, 6.0f);
  EXPECT_FLOAT_EQ(application->theScene.interest.y, 1.0f);
  EXPECT_FLOAT_EQ(application->theScene.up.x, 1.0f);
}

// While watching, an error does not end the program: the scene goes, the drawing area
// shows the message with the file and line, and the next reload shows the picture again.
TEST_F(Editing, WatchingShowsAnErrorInsteadOfEndingAndTheNextChangeReloads) {
  write("parts/ball.inc", "sphere ball resolution 12 color 1 1 1 end\n");
  write("scene.vsc", "resolution 100\ninclude parts/ball.inc\ndraw ball\n");
  application->setWatching(true);
  EXPECT_TRUE(application->mainWindow.isMenuItemChecked("Watch for Changes", "File"));
  quietly([&] { application->openNamedSceneFile("scene.vsc"); });
  std::vector<std::string> watched = application->watchedFiles();
  EXPECT_NE(std::find(watched.begin(), watched.end(), (folder / "scene.vsc").string()), watched.end());
  EXPECT_NE(std::find(watched.begin(), watched.end(), (folder / "parts/ball.inc").string()), watched.end());

  // Breaking the include file: the watcher sees it and reloads by itself.
  write("parts/ball.inc", "sphere ball resolution 12 color 1 1 1 end\nfrobnicate\n");
  std::string console = quietly([&] { loopUntil([&] { return !application->shownError().empty(); }); });
  EXPECT_NE(console.find("Error:\t"), std::string::npos) << console;
  EXPECT_EQ(application->theScene.currentShape, nullptr);
  // The file as the scene names it, and the line.
  EXPECT_EQ(application->shownError().rfind("Error in parts/ball.inc(", 0), 0u) << application->shownError();
  EXPECT_NE(application->shownError().find("):\nUnknown command: frobnicate"), std::string::npos)
      << application->shownError();
  EXPECT_EQ(application->shownError().find("For more info"), std::string::npos);
  shownPicture broken = shown();
  EXPECT_GT((broken.at(3, 3) >> 16) & 0xFF, 60u) << "the error's dark red";
  EXPECT_LT((broken.at(3, 3) >> 8) & 0xFF, 30u) << "the error's dark red";
  // Keys and the mouse do nothing harmful meanwhile.
  quietly([&] {
    application->keyDown(VK_SPACE, 0);
    application->keyDown(VK_HOME, 0);
    application->mouseDrag(5, 5);
    application->pickAt(5, 5);
  });

  // Mending it: the picture is back and the error gone.
  write("parts/ball.inc", "sphere ball resolution 12 color 1 1 1 end\n");
  quietly([&] { loopUntil([&] { return application->theScene.currentShape != nullptr; }); });
  EXPECT_EQ(application->shownError(), "");
  EXPECT_GT(shown().at(48, 48) & 0xFF, 200u) << "the white sphere";

  // Without watching an error ends the program as always.
  application->setWatching(false);
  write("scene.vsc", "resolution 100\nfrobnicate\n");
  EXPECT_TRUE(testsupport::endsInError([&] { application->reload(); }));
}

// A GLSL program that does not compile is shown while watching as an error of the scene
// file is, with the GLSL file's name and the driver's line, and goes when it is mended.
TEST_F(Editing, WatchingShowsAGlslCompileErrorUntilTheSourceIsMended) {
  const std::string good = "#version 120\nvoid main() { gl_FragColor = vec4(1.0, 1.0, 1.0, 1.0); }\n";
  write("glsl/white.frag", good);
  write("scene.vsc",
        "resolution 100\nsphere ball resolution 12 color 1 1 1\n"
        "  shader glslshader 0 fragmentshader glsl/white.frag end\nend\ndraw ball\n");
  application->setWatching(true);
  quietly([&] { application->openNamedSceneFile("scene.vsc"); });
  ASSERT_EQ(application->shownError(), "");
  ASSERT_NE(application->theScene.currentShape, nullptr);

  write("glsl/white.frag", "#version 120\nvoid main() { gl_FragColor = vec4(1.0) }\n");
  std::string console = quietly([&] { loopUntil([&] { return !application->shownError().empty(); }); });
  const std::string heading =
      "Error in glsl/white.frag:\nShader file glsl/white.frag did not compile as the fragment shader\n";
  ASSERT_EQ(application->shownError().rfind(heading, 0), 0u) << application->shownError();
  // The driver's line, as the console has it.
  std::string line = application->shownError().substr(heading.size());
  EXPECT_NE(line.find("error"), std::string::npos) << line;
  EXPECT_NE(console.find(line + "\n"), std::string::npos) << line << "\n---\n" << console;
  EXPECT_EQ(application->theScene.currentShape, nullptr);
  shownPicture broken = shown();
  EXPECT_GT((broken.at(3, 3) >> 16) & 0xFF, 60u) << "the error's dark red";
  EXPECT_LT((broken.at(3, 3) >> 8) & 0xFF, 30u) << "the error's dark red";

  write("glsl/white.frag", good);
  quietly([&] { loopUntil([&] { return application->theScene.currentShape != nullptr; }); });
  EXPECT_EQ(application->shownError(), "");
  EXPECT_GT(shown().at(50, 50) & 0xFF, 200u) << "the white ball";

  // Without watching the shape is drawn without its program, as always.
  application->setWatching(false);
  write("glsl/white.frag", "#version 120\nvoid main() { gl_FragColor = vec4(1.0) }\n");
  quietly([&] { application->reload(); });
  EXPECT_EQ(application->shownError(), "");
  EXPECT_NE(application->theScene.currentShape, nullptr);
}

// A picture a shader reads is watched with the scene: painting it over shows the new one.
TEST_F(Editing, WatchingFollowsTheTexturePicturesTheSceneRead) {
  auto paint = [&](std::uint32_t colour) {
    image picture(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) picture.setPixel(x, y, colour);
    ASSERT_EQ(picture.writeBMP((folder / "pictures/skin.bmp").c_str()), 1);
  };
  fs::create_directories(folder / "pictures");
  paint(0xFFFF0000);
  write("scene.vsc",
        "resolution 100\nambient 1 1 1\nsphere ball resolution 12 color 1 1 1\n"
        "  shader texture texture pictures/skin.bmp blend replace end\nend\ndraw ball\n");
  application->setWatching(true);
  quietly([&] { application->openNamedSceneFile("scene.vsc"); });
  std::vector<std::string> watched = application->watchedFiles();
  ASSERT_NE(std::find(watched.begin(), watched.end(), (folder / "pictures/skin.bmp").string()), watched.end());
  EXPECT_GT(shown().at(48, 48) >> 16, 200u);
  paint(0xFF0000FF);
  quietly([&] { loopUntil([&] { return (shown().at(48, 48) & 0xFF) > 200; }); });
  EXPECT_GT(shown().at(48, 48) & 0xFF, 200u) << "the new picture";
  EXPECT_LT(shown().at(48, 48) >> 16, 60u);
}

// A watched picture swapped for a pipe: the reload it starts refuses the pipe at once
// and says why, and the window goes on (the next picture shows again).
TEST_F(Editing, AWatchedPictureThatBecomesAPipeIsRefusedWithoutWaiting) {
  testsupport::hangGuard guard(90);
  auto paint = [&](std::uint32_t colour) {
    image picture(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) picture.setPixel(x, y, colour);
    ASSERT_EQ(picture.writeBMP((folder / "skin.bmp.new").c_str()), 1);
    fs::rename(folder / "skin.bmp.new", folder / "skin.bmp");
  };
  paint(0xFFFF0000);
  write("scene.vsc",
        "resolution 100\nambient 1 1 1\nsphere ball resolution 12 color 1 1 1\n"
        "  shader texture texture skin.bmp blend replace end\nend\ndraw ball\n");
  application->setWatching(true);
  quietly([&] { application->openNamedSceneFile("scene.vsc"); });
  ASSERT_NE(application->theScene.currentShape, nullptr);

  // Made beside it and renamed over it, so that the reload meets the pipe.
  ASSERT_EQ(mkfifo((folder / "skin.pipe").c_str(), 0644), 0);
  fs::rename(folder / "skin.pipe", folder / "skin.bmp");
  quietly([&] { loopUntil([&] { return !application->shownError().empty(); }); });
  EXPECT_NE(application->shownError().find("skin.bmp': is not a regular file"), std::string::npos)
      << application->shownError();
  EXPECT_EQ(application->theScene.currentShape, nullptr);

  paint(0xFF0000FF);
  quietly([&] { loopUntil([&] { return application->theScene.currentShape != nullptr; }); });
  EXPECT_EQ(application->shownError(), "");
  EXPECT_GT(shown().at(48, 48) & 0xFF, 200u) << "the new picture";
}

TEST_F(Editing, WatchingCoalescesAFlurryOfChangesIntoOneReload) {
  write("scene.vsc", "resolution 100\nsphere ball end\ndraw ball\n");
  application->setWatching(true);
  quietly([&] { application->openNamedSceneFile("scene.vsc"); });
  std::string console = quietly([&] {
    for (int i = 0; i < 5; ++i) write("scene.vsc", "resolution 100\nsphere ball end\ndraw ball\n// " + std::to_string(i));
    loopUntil([&] { return false; }, 1);
  });
  EXPECT_EQ(apptest::countOf(console, "A watched file changed"), 1) << console;
}

TEST_F(Editing, WithoutAFileTheDrawingAreaShowsTheHintAndNothingHarmfulHappens) {
  application->drawingAreaPainted(0, 0, 396, 196);
  shownPicture hint = shown();
  int light = 0;
  for (int y = 0; y < hint.height; ++y)
    for (int x = 0; x < hint.width; ++x)
      if ((hint.at(x, y) & 0xFF) > 180) ++light;
  EXPECT_GT(light, 100) << "the hint's letters";
  EXPECT_LT(light, hint.width * hint.height / 4);
  answerNextFileDialog((folder / "nothing.bmp").string(), 1);
  quietly([&] {
    application->saveImageFile();
    application->play();
    loopUntil([&] { return application->timeBar.position() >= 3; });
    application->pause();
    application->nextScene();
    application->reload();
    application->resetCamera();
    application->pickAt(20, 20);
  });
  EXPECT_FALSE(fs::exists(folder / "nothing.bmp")) << "no picture without a scene";
  answerNextFileDialog("", 1);  // the dialog was not shown: its answer is still waiting
}

TEST_F(Editing, APictureKeepsItsProportionsInAWindowOfAnotherShape) {
  quietly([&] { application->theScene.openFile(dir.write("s.vsc", "resolution 100\nsphere ball color 1 1 1 end\ndraw ball\n").c_str()); });
  quietly([&] { application->mainWindow.resize(404, 124); });  // a 400 x 100 drawing area
  loopUntil([&] { return application->drawingArea.width() == 400; });
  quietly([&] { application->drawingAreaPainted(0, 0, 400, 100); });
  shownPicture picture = shown();
  ASSERT_EQ(picture.width, 400);
  ASSERT_EQ(picture.height, 100);
  // The square picture in the middle 100 columns; background (black) on both sides.
  EXPECT_GT(picture.at(200, 50) & 0xFF, 200u);
  int across = 0, down = 0;
  for (int x = 0; x < 400; ++x) across += picture.at(x, 50) != 0;
  for (int y = 0; y < 100; ++y) down += picture.at(200, y) != 0;
  EXPECT_NEAR(across, down, 3) << "the sphere is round, not stretched";
  EXPECT_EQ(picture.at(120, 50), 0u);
  EXPECT_EQ(picture.at(280, 50), 0u);
  EXPECT_EQ(picture.at(10, 50), 0u);
}

TEST_F(Editing, TheMinimumSizeKeepsTheControlRowWhole) {
  EXPECT_GE(Application::minimumClientWidth, 142 + 40);
  EXPECT_GT(Application::minimumClientHeight, Application::controlRowHeight);
}

TEST_F(Editing, RecentFilesAreListedNewestFirstAndAGoneFileLeavesTheList) {
  for (const char* name : {"a.vsc", "b.vsc", "c.vsc"}) {
    write(name, "resolution 100\nsphere ball end\ndraw ball\n");
    quietly([&] { application->openNamedSceneFile(name); });
  }
  auto fileMenu = [&] {
    std::vector<std::string> items;
    MenuHandle file = application->mainWindow.subMenu(0);
    for (int i = 0; i < getMenuItemCount(file); ++i) {
      char text[300];
      getMenuString(file, static_cast<unsigned>(i), text, sizeof text, MF_BYPOSITION);
      items.push_back(text);
    }
    return items;
  };
  std::vector<std::string> items = fileMenu();
  ASSERT_GE(items.size(), 9u);
  EXPECT_EQ(items[5], "&1 " + (folder / "c.vsc").string());
  EXPECT_EQ(items[6], "&2 " + (folder / "b.vsc").string());
  EXPECT_EQ(items[7], "&3 " + (folder / "a.vsc").string());
  EXPECT_EQ(items[8], "");  // the separator before Print
  EXPECT_EQ(testsupport::readFile((folder / "config/scenolux/recent").string()),
            (folder / "c.vsc").string() + "\n" + (folder / "b.vsc").string() + "\n" + (folder / "a.vsc").string() + "\n");

  // Choosing the third entry opens a.vsc and puts it first.
  quietly([&] { application->openRecent(2); });
  EXPECT_STREQ(application->theScene.sceneFileName, (folder / "a.vsc").c_str());
  EXPECT_EQ(fileMenu()[5], "&1 " + (folder / "a.vsc").string());

  // b.vsc is gone: choosing it says so and drops it.
  fs::remove(folder / "b.vsc");
  std::string console = quietly([&] { application->openRecent(2); });
  EXPECT_NE(console.find("is no longer there"), std::string::npos) << console;
  EXPECT_EQ(application->recentFiles().files().size(), 2u);
  EXPECT_STREQ(application->theScene.sceneFileName, (folder / "a.vsc").c_str());
  items = fileMenu();
  EXPECT_EQ(items[7], "");
  EXPECT_EQ(items[8], "Print");
}

TEST(RecentFiles, KeepsEightNewestFirstWithoutRepeats) {
  testsupport::TempDir dir;
  RecentFiles recent(dir.file("config/recent"));
  for (int i = 0; i < 10; ++i) recent.add("/scenes/" + std::to_string(i) + ".vsc");
  recent.add("/scenes/5.vsc");
  ASSERT_EQ(recent.files().size(), 8u);
  EXPECT_EQ(recent.files()[0], "/scenes/5.vsc");
  EXPECT_EQ(recent.files()[1], "/scenes/9.vsc");
  EXPECT_EQ(recent.files()[7], "/scenes/2.vsc");
  ASSERT_TRUE(recent.save());
  RecentFiles again(dir.file("config/recent"));
  again.load();
  EXPECT_EQ(again.files(), recent.files());
  // A store written by hand: blank lines and repeats do not count, nor lines past eight.
  dir.write("hand", "/a.vsc\n\n/a.vsc\r\n/b & c.vsc\n/4\n/5\n/6\n/7\n/8\n/9\n/10\n");
  RecentFiles hand(dir.file("hand"));
  hand.load();
  ASSERT_EQ(hand.files().size(), 8u);
  EXPECT_EQ(hand.files()[1], "/b & c.vsc");
  EXPECT_EQ(hand.menuText(1), "&2 /b && c.vsc");
  RecentFiles nowhere("");
  nowhere.load();
  EXPECT_TRUE(nowhere.files().empty());
  EXPECT_FALSE(nowhere.save());
}

TEST(RecentFiles, WhatIsSavedReadsBackTheSame) {
  // A line that ends in two carriage returns kept one of them, and the list saved it
  // as a line that then read back without it (or, alone, as a blank line).
  testsupport::TempDir dir;
  dir.write("recent", "/a.vsc\r\r\n\r\r\n/b.vsc\r\n/c.vsc\n");
  RecentFiles recent(dir.file("recent"));
  recent.load();
  EXPECT_EQ(recent.files(), (std::vector<std::string>{"/b.vsc", "/c.vsc"}));
  for (const char* unstorable : {"/d.vsc\r", "/e\n.vsc", ""}) recent.add(unstorable);
  recent.add("/f\r.vsc");
  ASSERT_TRUE(recent.save());
  RecentFiles again(dir.file("recent"));
  again.load();
  EXPECT_EQ(again.files(), (std::vector<std::string>{"/f\r.vsc", "/b.vsc", "/c.vsc"}));
  EXPECT_EQ(again.files(), recent.files());
}

// The store is read within bounds: a huge line, a pipe or an endless device in its place
// gives what fits (or nothing) at once, and a path too long to be one is never kept.
TEST(RecentFiles, ReadingIsBoundedAndOnlyFromARegularFile) {
  testsupport::hangGuard guard(30);
  testsupport::TempDir dir;
  const std::string longLine(RecentFiles::maxPathLength + 1, 'x');
  dir.write("long", "/a.vsc\n/" + longLine + "\n/b.vsc\n");
  RecentFiles withLong(dir.file("long"));
  withLong.load();
  EXPECT_EQ(withLong.files(), (std::vector<std::string>{"/a.vsc", "/b.vsc"}));

  // Only the start of a huge store is read; a line the limit cuts is dropped, so nothing
  // of it is written back.
  dir.write("huge", "/a.vsc\n/" + std::string(20 * RecentFiles::maxStoreBytes, 'y') + "\n/b.vsc\n");
  RecentFiles huge(dir.file("huge"));
  huge.load();
  EXPECT_EQ(huge.files(), std::vector<std::string>{"/a.vsc"});
  huge.add("/c.vsc");
  ASSERT_TRUE(huge.save());
  EXPECT_EQ(testsupport::readFile(dir.file("huge")), "/c.vsc\n/a.vsc\n");

  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir.file("zero"));
  fs::create_directory(dir.file("folder"));
  for (const char* name : {"pipe", "zero", "folder"}) {
    RecentFiles odd(dir.file(name));
    odd.load();
    EXPECT_TRUE(odd.files().empty()) << name;
  }

  RecentFiles added(dir.file("added"));
  added.add("/" + longLine);
  EXPECT_TRUE(added.files().empty());
}

// A list that cannot be saved (here a folder stands where the file goes) is said once,
// and the menu still lists the files of this run.
TEST_F(Editing, ARecentListThatCannotBeSavedIsSaidOnce) {
  fs::create_directories(folder / "config/scenolux/recent/inside");
  std::string console;
  for (const char* name : {"a.vsc", "b.vsc", "c.vsc"}) {
    write(name, "resolution 100\nsphere ball end\ndraw ball\n");
    console += quietly([&] { application->openNamedSceneFile(name); });
  }
  const std::string said =
      "The list of recent files couldn't be saved in '" + (folder / "config/scenolux/recent").string() + "'\n";
  std::size_t first = console.find(said);
  ASSERT_NE(first, std::string::npos) << console;
  EXPECT_EQ(console.find(said, first + 1), std::string::npos) << console;
  EXPECT_EQ(application->recentFiles().files().size(), 3u);
  EXPECT_TRUE(fs::is_directory(folder / "config/scenolux/recent/inside"));
}

TEST(RecentFiles, TheStoreFollowsXdgConfigHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  std::string keep = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", "/tmp/conf", 1);
  EXPECT_EQ(RecentFiles::defaultStore(), "/tmp/conf/scenolux/recent");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(RecentFiles::defaultStore(), std::string(std::getenv("HOME")) + "/.config/scenolux/recent");
  if (saved) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

}  // namespace
