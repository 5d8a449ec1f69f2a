// The application in this process with its real windows (under a display): playback,
// the time bar, the animation settings from scene files, the dialogs' rules, the keys,
// the menus, the layout and the about box.
#include "app/Application.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "ApplicationFixture.h"
#include "app/AboutBox.h"
#include "app/recordBatchAnimation.h"
#include "imagefile/image.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/testing/DialogAnswers.h"
#include "platform/WindowSystem.h"
#include "programRun.h"
#include "shapes/shapeRegistry.h"
#include "shapes/sphere.h"
#include "support/ErrorCapture.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace platform;
using apptest::ApplicationTest;
using apptest::timedSphere;

namespace {

const char* twoScenes =
    "resolution 120\n"
    "sphere first resolution 12 color 1 0 0 end\ndraw first\n"
    "sphere second resolution 12 color 0 0 1 end\ndraw second\n";

TEST_F(ApplicationTest, StartsWithTheDesignedWindowAndDefaults) {
  EXPECT_EQ(getWindowText(application->mainWindow.windowHandle()), "Object Oriented Rendering with OpenGL");
  EXPECT_TRUE(isWindowVisible(application->mainWindow.windowHandle()));
  EXPECT_EQ(application->mainWindow.width(), 400);
  EXPECT_EQ(application->mainWindow.height(), 220);
  EXPECT_EQ(label(), " t = 0.000");
  EXPECT_EQ(application->animationLength, 3.0f);
  EXPECT_EQ(application->framesPerSecond, 30);
  EXPECT_EQ(application->timeBar.last(), 90);
  ScrollInfo info = timeBarInfo();
  EXPECT_EQ(info.minimum, 0);
  EXPECT_EQ(info.page, 9u);
  EXPECT_EQ(info.position, 0);
  EXPECT_EQ(application->tickMilliseconds(), 33);
  EXPECT_FALSE(application->isPlaying());
  EXPECT_EQ(application->pickedShape, nullptr);
  EXPECT_FALSE(application->controlDown);
  EXPECT_EQ(application->theScene.glWindow, &application->drawingArea);
  EXPECT_EQ(application->theScene.application, application.get());
  EXPECT_EQ(output.rfind("Scenolux", 0), std::string::npos);  // the banner is main()'s
}

TEST_F(ApplicationTest, ControlsSitInTheRowUnderTheDrawingArea) {
  struct place {
    Window* control;
    int x, y, width, height;
  };
  // The menu bar keeps the client area at 400 x 220; the layout puts the drawing area
  // with its 2-pixel border above the 20-pixel row and stretches the time bar.
  const place places[] = {
      {&application->drawingArea, 0, 0, 396, 196},  {&application->playButton, 0, 200, 20, 20},
      {&application->pauseButton, 20, 200, 20, 20}, {&application->timeLabel, 41, 200, 99, 20},
      {&application->timeBar, 142, 200, 258, 20},
  };
  for (const place& p : places) {
    Rect outer;
    ASSERT_TRUE(getWindowPlacement(p.control->windowHandle(), outer));
    EXPECT_EQ(outer.left, p.x) << getClassName(p.control->windowHandle());
    EXPECT_EQ(outer.top, p.y) << getClassName(p.control->windowHandle());
    EXPECT_EQ(p.control->width(), p.width) << getClassName(p.control->windowHandle());
    EXPECT_EQ(p.control->height(), p.height) << getClassName(p.control->windowHandle());
  }
}

TEST_F(ApplicationTest, DrawFitsTheWindowToThePicture) {
  open("scene.vsc", "fov 45 aspect 2 resolution 300\nsphere ball end\ndraw ball\n");
  // A 300 x 150 picture: the client area is 20 pixels taller, the drawing area 4 smaller.
  EXPECT_EQ(application->mainWindow.width(), 300);
  EXPECT_EQ(application->mainWindow.height(), 170);
  EXPECT_EQ(application->drawingArea.width(), 296);
  EXPECT_EQ(application->drawingArea.height(), 146);
  Rect bar;
  ASSERT_TRUE(getWindowPlacement(application->timeBar.windowHandle(), bar));
  EXPECT_EQ(bar.top, 150);
  EXPECT_EQ(bar.width(), 300 - 142);
}

TEST_F(ApplicationTest, MenusAreThoseOfTheTableWithRotateChecked) {
  const std::vector<std::vector<std::string>> menus = {
      {"Open VSC File\tCtrl+O", "Reload\tF5", "Watch for Changes", "Save Image\tCtrl+S", "", "Print", "", "Exit"},
      {"Next Scene\tSpace", "Render Animation"},
      {"Rotate", "Translate", "In/Out", "", "Reset Camera\tHome"},
      {"About\tF1"},
  };
  // Alt and the marked letter opens each menu.
  const char* titles[] = {"&File", "&Animation", "&Mouse", "&Help"};
  MenuHandle bar = application->mainWindow.menuBar();
  ASSERT_EQ(getMenuItemCount(bar), 4);
  for (unsigned m = 0; m < 4; ++m) {
    char text[64];
    getMenuString(bar, m, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, titles[m]);
    MenuHandle popup = application->mainWindow.subMenu(static_cast<int>(m));
    ASSERT_EQ(getMenuItemCount(popup), static_cast<int>(menus[m].size())) << titles[m];
    for (unsigned i = 0; i < menus[m].size(); ++i) {
      getMenuString(popup, i, text, sizeof text, MF_BYPOSITION);
      EXPECT_EQ(text, menus[m][i]) << titles[m] << " item " << i;
    }
  }
  auto checked = [&](const char* item) { return application->mainWindow.isMenuItemChecked(item, "Mouse"); };
  EXPECT_TRUE(checked("Rotate"));
  EXPECT_FALSE(checked("Translate"));
  EXPECT_FALSE(checked("In/Out"));
  application->inOutMode();
  EXPECT_FALSE(checked("Rotate"));
  EXPECT_TRUE(checked("In/Out"));
  application->translateMode();
  EXPECT_TRUE(checked("Translate"));
  EXPECT_FALSE(checked("In/Out"));
}

TEST_F(ApplicationTest, PlayOnTheLastFrameStartsAgainFromZero) {
  application->timeBar.setPosition(90);
  testsupport::captureStdout([&] { application->play(); });
  EXPECT_TRUE(application->isPlaying());
  EXPECT_EQ(application->timeBar.position(), 0);
  EXPECT_EQ(label(), " t = 0.000");
  application->pause();
  EXPECT_FALSE(application->isPlaying());
}

TEST_F(ApplicationTest, PlaybackStopsOnTheLastFrame) {
  application->timeBar.setPosition(88);
  testsupport::captureStdout([&] {
    application->play();
    application->timerTick(Application::playbackTimer);
    EXPECT_EQ(application->timeBar.position(), 89);
    application->timerTick(Application::playbackTimer);
    EXPECT_EQ(application->timeBar.position(), 90);
    EXPECT_TRUE(application->isPlaying());
    application->timerTick(Application::playbackTimer);
  });
  EXPECT_EQ(application->timeBar.position(), 90);
  EXPECT_EQ(label(), " t = 3.000");
  EXPECT_FALSE(application->isPlaying());
}

TEST_F(ApplicationTest, TimerTicksArriveThroughTheMessageLoop) {
  application->timeBar.setPosition(87);
  testsupport::captureStdout([&] {
    application->play();
    // Three ticks of 33 ms reach the last frame; the fourth stops the timer.
    ASSERT_TRUE(apptest::waitFor(
        [&] {
          runMessageLoop(true);
          return !application->isPlaying();
        },
        std::chrono::seconds(10)));
  });
  EXPECT_EQ(application->timeBar.position(), 90);
}

TEST_F(ApplicationTest, FramesPerSecondFromASceneFileStopsPlaybackAndChangesTheRange) {
  testsupport::captureStdout([&] { application->play(); });
  ASSERT_TRUE(application->isPlaying());
  open("scene.vsc", "framespersec 24\nsphere ball resolution 8 end\ndraw ball\n");
  EXPECT_FALSE(application->isPlaying());
  EXPECT_EQ(application->framesPerSecond, 24);
  EXPECT_EQ(application->timeBar.last(), 72);  // trunc(24 x 3)
  EXPECT_EQ(timeBarInfo().page, 7u);
  EXPECT_EQ(application->tickMilliseconds(), 41);

  testsupport::captureStdout([&] { application->play(); });
  open("scene.vsc", "animationlength 2.5\nsphere ball resolution 8 end\ndraw ball\n");
  EXPECT_FALSE(application->isPlaying());
  EXPECT_EQ(application->timeBar.last(), 60);  // openFile keeps the rate: trunc(24 x 2.5)
}

TEST_F(ApplicationTest, FrameRatesOfZeroOrLessAreRefused) {
  for (const char* rate : {"0", "-24"}) {
    std::string path = dir.write("rate.vsc", std::string("framespersec ") + rate + "\nsphere ball end\ndraw ball\n");
    std::string message = testsupport::errorOf([&] { application->theScene.openFile(path.c_str()); });
    EXPECT_EQ(message, std::string("Frame rate must be at least 1 frame per second, not ") + rate);
    EXPECT_EQ(application->framesPerSecond, 30);
    deleteAllShapes();
  }
}

TEST_F(ApplicationTest, AnimationLengthsBeyondTheRangeAreKeptInIt) {
  const std::pair<float, int> lengths[] = {
      {3, 90},
      {0.1f, 3},
      {0, 0},
      {-2, 0},
      {NAN, 0},
      {1e30f, Application::maxFrames},
      {INFINITY, Application::maxFrames},
  };
  for (const auto& [seconds, frames] : lengths) {
    application->setAnimationLength(seconds);
    EXPECT_EQ(application->frameCount(), frames) << seconds;
    EXPECT_EQ(application->timeBar.last(), frames) << seconds;
  }
  application->setFramesPerSecond(0);  // ignored
  EXPECT_EQ(application->framesPerSecond, 30);
}

// Picture sizes come from the scene file's resolution and window; sides the window system
// cannot show (an X server refuses them, or truncates them to 16 bits and the driver then
// overruns its buffers) are cut before any window is sized.
TEST(FittedPicture, SidesAreKeptWithinWhatTheDrawingAreaCanTake) {
  const std::pair<int, int> sides[] = {
      {300, 300},
      {Application::maxPictureSide, Application::maxPictureSide},
      {40000, Application::maxPictureSide},
      {INT_MAX, Application::maxPictureSide},
      {0, 0},
      {-5, 0},
      {INT_MIN, 0},
  };
  for (const auto& [asked, given] : sides) EXPECT_EQ(Application::pictureSide(asked), given) << asked;
}

// A picture larger than OpenGL draws is refused before any window takes its size: the
// window stays as it was (making and drawing one of 16384 x 16384 pixels took many
// seconds before the refusal), and the console says so.
TEST_F(ApplicationTest, APictureLargerThanOpenGLDrawsLeavesTheWindowAsItWas) {
  open("small.vsc", "resolution 300\nsphere ball end\ndraw ball\n");
  const int width = application->drawingArea.width(), height = application->drawingArea.height();
  ASSERT_GE(width, 290);
  std::string printed = open("huge.vsc", "resolution 100000\nsphere ball end\ndraw ball\n");
  EXPECT_NE(printed.find("The window is not fitted to a picture of 100000 x 100000 pixels: the largest this OpenGL "
                         "can draw is "),
            std::string::npos)
      << printed;
  EXPECT_EQ(application->drawingArea.width(), width);
  EXPECT_EQ(application->drawingArea.height(), height);
  EXPECT_TRUE(application->pictureFits(300, 300));
  EXPECT_FALSE(application->pictureFits(100000, 10));
  EXPECT_FALSE(application->pictureFits(10, 100000));
}

// The same without a main window, as batch drawing runs: the hidden drawing area keeps
// its size, and a recording of that scene is refused rather than made at another size.
TEST(HiddenApplication, APictureLargerThanOpenGLDrawsIsRefusedBeforeTheDrawingAreaGrows) {
  ASSERT_TRUE(platform::windowSystemAvailable());
  testsupport::TempDir dir;
  std::string scene = dir.write("huge.vsc", "resolution 100000\nsphere ball end\ndraw ball\n");
  std::unique_ptr<Application> owner;
  std::string printed = testsupport::captureStdout([&] {
    owner = std::make_unique<Application>();
    owner->createHidden();
    owner->theScene.openFile(scene.c_str());
  });
  Application& application = *owner;
  // Said by the batch run with the picture it cannot make, not for a window nobody sees.
  EXPECT_EQ(printed.find("The window is not fitted"), std::string::npos) << printed;
  EXPECT_EQ(application.drawingArea.width(), 400);
  EXPECT_EQ(application.drawingArea.height(), 400);
  int made = -1;
  printed = testsupport::captureStdout(
      [&] { made = recordBatchAnimation(application, dir.file("huge"), commandLine::recording::frames, "png"); });
  EXPECT_EQ(made, 0);
  EXPECT_NE(printed.find("Nothing recorded: the picture of 100000 x 100000 pixels can't be drawn here"),
            std::string::npos)
      << printed;
  EXPECT_FALSE(std::filesystem::exists(dir.file("huge-f0000.png")));
  deleteAllShapes();
}

TEST_F(ApplicationTest, MovingTheTimeBarShowsTheTimeAndGivesItToTheShape) {
  open("scene.vsc", "sphere ball resolution 8 end\ndraw ball\n");
  timedSphere timed;
  application->theScene.currentShape = &timed;
  application->timeBar.setPosition(36);
  // A page to the right, as a click in the bar right of the thumb asks.
  std::string printed = testsupport::captureStdout([&] {
    sendMessage(application->mainWindow.windowHandle(), WM_HSCROLL, makeWParam(SB_PAGEDOWN, 0),
                toLParam(application->timeBar.windowHandle()));
  });
  EXPECT_EQ(application->timeBar.position(), 45);
  EXPECT_EQ(label(), " t = 1.500");
  EXPECT_FLOAT_EQ(timed.time, 1.5f);
  EXPECT_EQ(apptest::countOf(printed, "Draw took "), 1);
  application->theScene.currentShape = nullptr;
}

TEST_F(ApplicationTest, SpaceShowsTheNextSceneAndDoesNothingAfterTheLast) {
  open("scene.vsc", twoScenes);
  EXPECT_EQ(application->theScene.currentShape, findShape("first"));
  testsupport::captureStdout([&] { application->keyDown(VK_SPACE, 0); });
  EXPECT_EQ(application->theScene.currentShape, findShape("second"));
  std::string printed = testsupport::captureStdout([&] { application->keyDown(VK_SPACE, 0); });
  EXPECT_NE(printed.find("Last Frame of File"), std::string::npos);
  printed = testsupport::captureStdout([&] { application->keyDown(VK_SPACE, 0); });
  EXPECT_EQ(printed, "");
  EXPECT_EQ(application->theScene.currentShape, findShape("second"));
}

TEST_F(ApplicationTest, EveryKeyResetsTheMousePositionAndCtrlIsTracked) {
  application->leftDown(120, 45);
  EXPECT_EQ(application->lastMouseX, 120);
  application->keyDown('Q', 0);
  EXPECT_EQ(application->lastMouseX, 0);
  EXPECT_EQ(application->lastMouseY, 0);
  application->keyDown(VK_CONTROL, 0);
  EXPECT_TRUE(application->controlDown);
  application->keyUp(VK_CONTROL, 0);
  EXPECT_FALSE(application->controlDown);
}

TEST_F(ApplicationTest, CtrlOOpensTheChosenFileAndRelativeNamesFollowItsFolder) {
  dir.write("scenes/parts/ball.inc", "sphere ball resolution 8 color 0 1 0 end\n");
  std::string scene = dir.write("scenes/main.vsc", "include parts/ball.inc\ndraw ball\n");
  fs::create_directories(folder / "elsewhere");
  fs::current_path(folder / "elsewhere");

  answerNextFileDialog(scene, 1);
  application->keyDown('O', 0);  // without Ctrl: no dialog
  FileDialogResult unused;
  ASSERT_TRUE(showFileDialog(FileDialogOptions{}, unused)) << "the answer should have been left for this call";
  EXPECT_EQ(application->theScene.currentShape, nullptr);

  fs::current_path(folder / "elsewhere");
  answerNextFileDialog(scene, 1);
  testsupport::captureStdout([&] {
    application->keyDown(VK_CONTROL, 0);
    application->keyDown('O', 0);
  });
  EXPECT_EQ(application->theScene.currentShape, findShape("ball"));
  EXPECT_EQ(fs::current_path(), folder / "scenes");
  EXPECT_FALSE(application->controlDown) << "the key-up of Ctrl went to the dialog";

  answerNextFileDialog("", 1);  // Cancel changes nothing
  application->openSceneFile();
  EXPECT_EQ(application->theScene.currentShape, findShape("ball"));
}

TEST_F(ApplicationTest, AFileFromTheCommandLineOpensAsFromTheDialog) {
  dir.write("scenes/parts/ball.inc", "sphere ball resolution 8 end\n");
  dir.write("scenes/main.vsc", "include parts/ball.inc\ndraw ball\n");
  testsupport::captureStdout([&] { application->openNamedSceneFile("scenes/main.vsc"); });
  EXPECT_EQ(application->theScene.currentShape, findShape("ball"));
  EXPECT_EQ(fs::current_path(), folder / "scenes");
  EXPECT_STREQ(application->theScene.sceneFileName, (folder / "scenes/main.vsc").c_str());
}

struct saveCase {
  const char* name;  // typed in the dialog
  int filter;        // 1 BMP, 2 JPG, 3 PNG, 4 TGA, 5 All Files
  const char* file;  // what is written, or "" for nothing
  const char* magic;
};

TEST_F(ApplicationTest, SaveImageAddsTheFilterExtensionAndWritesInTheChosenFolder) {
  open("scene.vsc", "resolution 100\nsphere ball color 1 1 1 end\ndraw ball\n");
  const saveCase cases[] = {
      {"pic", 1, "pic.bmp", "BM"},
      {"pic", 2, "pic.jpg", "\xFF\xD8"},
      {"pic", 3, "pic.png", "\x89PNG"},
      {"pic", 4, "pic.tga", ""},
      {"pic", 5, "", ""},
      {"shot.tga", 1, "shot.tga", ""},
      {"shot.bmp", 5, "shot.bmp", "BM"},
      {"odd.name", 1, "", ""},
  };
  for (const saveCase& c : cases) {
    fs::path chosen = folder / "pictures" / std::to_string(c.filter);
    fs::create_directories(chosen);
    fs::current_path(folder);
    answerNextFileDialog((chosen / c.name).string(), c.filter);
    application->keyDown(VK_CONTROL, 0);
    application->keyDown('S', 0);
    application->keyUp(VK_CONTROL, 0);
    std::string what = std::string(c.name) + " with filter " + std::to_string(c.filter);
    EXPECT_EQ(fs::current_path(), chosen) << what;
    int files = static_cast<int>(std::distance(fs::directory_iterator(chosen), fs::directory_iterator()));
    if (!*c.file) {
      EXPECT_EQ(files, 0) << what;
    } else {
      ASSERT_TRUE(fs::exists(chosen / c.file)) << what;
      EXPECT_EQ(files, 1) << what;
      std::string bytes = testsupport::readFile((chosen / c.file).string());
      EXPECT_EQ(bytes.substr(0, std::string(c.magic).size()), c.magic) << what;
      image picture;
      ASSERT_EQ(picture.read((chosen / c.file).c_str()), 1) << what;
      EXPECT_EQ(picture.width, 96) << what;  // the drawing area, inside its border
      EXPECT_EQ(picture.height, 96) << what;
      // The white sphere in the middle, the black background in a corner (JPEG is close).
      EXPECT_GT(picture.getPixel(48, 48) & 0xFF, 200u) << what;
      EXPECT_LT(picture.getPixel(1, 1) & 0xFF, 40u) << what;
    }
    fs::remove_all(chosen);
  }
  answerNextFileDialog("", 1);  // Cancel writes nothing
  application->saveImageFile();
  EXPECT_FALSE(fs::exists(folder / "pictures" / "1"));
}

// The dialog asks only about the name as typed; "tab6" with PNG chosen is tab6.png, and
// an existing tab6.png is replaced only after a yes.
TEST_F(ApplicationTest, SaveImageAsksBeforeReplacingTheFileItsExtensionNames) {
  open("scene.vsc", "resolution 100\nsphere ball color 1 1 1 end\ndraw ball\n");
  const std::string kept = "not a picture";
  dir.write("tab6.png", kept);
  answerNextFileDialog((folder / "tab6").string(), 3);
  answerNextQuestion(false);
  application->saveImageFile();
  EXPECT_EQ(testsupport::readFile((folder / "tab6.png").string()), kept);
  EXPECT_NE(lastQuestionAsked().find("\"tab6.png\" already exists"), std::string::npos) << lastQuestionAsked();

  answerNextFileDialog((folder / "tab6").string(), 3);
  answerNextQuestion(true);
  application->saveImageFile();
  EXPECT_EQ(testsupport::readFile((folder / "tab6.png").string()).substr(0, 4), "\x89PNG");

  // A new name is written without a question.
  answerNextFileDialog((folder / "fresh").string(), 1);
  answerNextQuestion(true);
  application->saveImageFile();
  EXPECT_TRUE(fs::exists(folder / "fresh.bmp"));
  // The answer is still waiting (without it no box can say yes here).
  EXPECT_TRUE(askQuestion("?", "?", "yes", "no")) << "Save Image asked about a name that was free";
}

// A scene file's "save" draws off screen at its own size; Save Image still takes the
// picture the drawing area shows.
TEST_F(ApplicationTest, SaveImageAfterASceneFileSaveTakesTheDrawingArea) {
  open("scene.vsc", "resolution 100\nsphere ball color 1 1 1 end\ndraw ball\nresolution 60\nsave ball off.bmp\n");
  testsupport::captureStdout([&] { application->nextScene(); });
  ASSERT_TRUE(fs::exists(folder / "off.bmp"));
  answerNextFileDialog((folder / "shown.bmp").string(), 1);
  application->saveImageFile();
  image picture;
  ASSERT_EQ(picture.read((folder / "shown.bmp").c_str()), 1);
  EXPECT_EQ(picture.width, 96);
  EXPECT_EQ(picture.height, 96);
}

// Ticks of the main window keep coming while the box is open: the first posts Space
// for the main window (which the box keeps from it), the third clicks OK.
struct aboutBoxCloser {
  AboutBox* box;
  Application* application;
  std::string title;
  int ticks = 0;
  void tick(int) {
    if (++ticks == 1) {
      title = getWindowText(box->windowHandle());
      postMessage(application->mainWindow.windowHandle(), WM_KEYDOWN, VK_SPACE, 0);
    } else if (ticks == 2) {
      // Pressed on OK but let go outside it: the box stays.
      click(AboutBox::buttonLeft + 5, AboutBox::buttonTop + 5, 10, 10);
    } else if (ticks == 3) {
      int x = AboutBox::buttonLeft + AboutBox::buttonWidth / 2, y = AboutBox::buttonTop + AboutBox::buttonHeight / 2;
      click(x, y, x, y);
    }
  }
  void click(int x, int y, int upX, int upY) {
    postMessage(box->windowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, makeLParam(x, y));
    postMessage(box->windowHandle(), WM_LBUTTONUP, 0, makeLParam(upX, upY));
  }
};

TEST_F(ApplicationTest, TheAboutBoxIsModalAndClosesOnOk) {
  open("scene.vsc", twoScenes);
  AboutBox box;
  aboutBoxCloser closer{&box, application.get(), "", 0};
  application->mainWindow.setTimerCallback(&closer, &aboutBoxCloser::tick);
  application->mainWindow.setTimer(7, 20);
  testsupport::captureStdout([&] { box.run(application->mainWindow); });
  application->mainWindow.killTimer(7);
  EXPECT_EQ(closer.title, "About Scenolux");
  EXPECT_EQ(closer.ticks, 3);
  EXPECT_FALSE(box.isOpen());
  EXPECT_FALSE(isWindow(box.windowHandle()));
  EXPECT_TRUE(isWindowEnabled(application->mainWindow.windowHandle()));
  EXPECT_EQ(application->theScene.currentShape, findShape("first")) << "the key for the main window went through";
}

TEST_F(ApplicationTest, DestructionTakesEveryWindowAway) {
  WindowHandle windows[] = {application->mainWindow.windowHandle(), application->drawingArea.windowHandle(),
                            application->timeLabel.windowHandle(),  application->timeBar.windowHandle(),
                            application->playButton.windowHandle(), application->pauseButton.windowHandle()};
  for (WindowHandle w : windows) EXPECT_TRUE(isWindow(w));
  application.reset();
  for (WindowHandle w : windows) EXPECT_FALSE(isWindow(w));
}

}  // namespace
