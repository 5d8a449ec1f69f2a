// The application's mouse camera control and picking, in this process with real windows:
// drags, arrow keys and the wheel move the camera or the picked shape and draw at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "app/Application.h"
#include "imagefile/image.h"
#include "platform/WindowSystem.h"
#include "programRun.h"
#include "shapes/shape.h"
#include "shapes/shapeRegistry.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A unit square at (0.5, 0.5, 0) inside a component: the top right quarter of the picture.
const char* const squareScene =
    "resolution 200\n"
    "mesh tile 1 face 4  -0.5 -0.5 0  0.5 -0.5 0  0.5 0.5 0  -0.5 0.5 0 end\n"
    "component group 1 object tile translate 0.5 0.5 0 end\n"
    "draw group\n";

// Every test gets a fresh Application on a window of its own, with squareScene already open. A
// test acts on it through the same calls that mouse and keys make, then compares its camera with a
// separate scene object moved by hand. So the tests check how pixels become scene moves, not the
// camera arithmetic itself.
class MouseCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(windowSystemAvailable()) << "needs an X display (run under scripts/with-display.sh)";
    // The scenes and the program's pictures are named relative to the current folder, so the test
    // moves into its temporary folder before the application is created.
    folder = fs::canonical(dir.path());
    fs::current_path(folder);
    for (const char* picture : {"Play.bmp", "Pause.bmp", "scenolux.bmp"})
      fs::copy_file(fs::path(SCENOLUX_SOURCE_DIR) / "resources" / picture, folder / picture);
    testsupport::captureStdout([&] {
      application = std::make_unique<Application>();
      application->create();
    });
    open(squareScene);
    // Pixel steps are divided by this width, so it has to be known and above zero before a test
    // runs.
    width = application->drawingArea.width();
    ASSERT_GT(width, 0);
  }

  void TearDown() override {
    // The application goes first, while the shapes still exist. The folder is left before the
    // member dir is destroyed.
    application.reset();
    deleteAllShapes();
    fs::current_path(previous);
  }

  // Each call writes a new file: SetUp makes scene1.vsc, so a test's own first call makes
  // scene2.vsc. Returns what opening it printed.
  std::string open(const std::string& text) {
    std::string path = dir.write("scene" + std::to_string(++files) + ".vsc", text);
    return testsupport::captureStdout([&] { application->theScene.openFile(path.c_str()); });
  }

  // Runs fn and tells how many frames it drew.
  template <typename Fn>
  int framesDrawn(Fn fn) {
    return apptest::countOf(testsupport::captureStdout(std::move(fn)), "Draw took ");
  }

  scene& theScene() { return application->theScene; }

  // Compares all three camera vectors, coordinate by coordinate, within 1e-5. The label and the
  // vector's name tell which step of a test went wrong.
  void expectCamera(const scene& expected, const char* what) {
    const scene& s = application->theScene;
    for (auto [actual, wanted, name] : {std::tuple{s.camera, expected.camera, "camera"},
                                        std::tuple{s.interest, expected.interest, "interest"},
                                        std::tuple{s.up, expected.up, "up"}}) {
      EXPECT_NEAR(actual.x, wanted.x, 1e-5f) << what << " " << name;
      EXPECT_NEAR(actual.y, wanted.y, 1e-5f) << what << " " << name;
      EXPECT_NEAR(actual.z, wanted.z, 1e-5f) << what << " " << name;
    }
  }

  // Initialised when the fixture is constructed, before SetUp changes the folder, so it still
  // holds the folder to go back to.
  fs::path previous = fs::current_path();
  testsupport::TempDir dir;
  fs::path folder;
  std::unique_ptr<Application> application;
  int width = 0;
  int files = 0;
};

TEST_F(MouseCamera, ArrowKeysAreOnePixelStepsOfTheCheckedModeAndDrawAtOnce) {
  struct Case {
    void (Application::*mode)();
    int key;
    // Down is positive, as in window coordinates measured from the top: VK_UP gives -1 and VK_DOWN
    // gives 1.
    float dx, dy;  // in pixels
    void (scene::*move)(float, float);
  } cases[] = {
      {&Application::rotateMode, VK_RIGHT, 1, 0, &scene::orbitCamera},
      {&Application::rotateMode, VK_UP, 0, -1, &scene::orbitCamera},
      {&Application::translateMode, VK_LEFT, -1, 0, &scene::slideCamera},
      {&Application::translateMode, VK_DOWN, 0, 1, &scene::slideCamera},
      {&Application::inOutMode, VK_RIGHT, 1, 0, &scene::dollyCamera},
      {&Application::inOutMode, VK_LEFT, -1, 0, &scene::dollyCamera},
  };
  for (const Case& c : cases) {
    // Opening the scene again puts the camera back to its start, which the fresh expected scene
    // below relies on.
    open(squareScene);
    (application.get()->*c.mode)();
    application->leftDown(150, 50);  // a key starts from (0, 0) whatever came before
    EXPECT_EQ(framesDrawn([&] { application->keyDown(c.key, 0); }), 1);
    scene expected;
    (expected.*c.move)(c.dx / static_cast<float>(width), c.dy / static_cast<float>(width));
    expectCamera(expected, "after one key");
    // A step counted from the press at (150, 50) would leave 151 here for VK_RIGHT; counted from
    // (0, 0) it leaves 1.
    EXPECT_EQ(application->lastMouseX, static_cast<int>(c.dx));
    EXPECT_EQ(application->lastMouseY, static_cast<int>(c.dy));
  }
}

TEST_F(MouseCamera, DragStepsAreMeasuredFromThePressAndThenFromTheLastStep) {
  application->translateMode();
  application->leftDown(100, 100);
  EXPECT_EQ(framesDrawn([&] { application->mouseDrag(140, 90); }), 1);
  scene expected;
  // Both directions are divided by the width, the vertical one too.
  expected.slideCamera(40.0f / static_cast<float>(width), -10.0f / static_cast<float>(width));
  expectCamera(expected, "first step");
  application->mouseDrag(120, 90);
  // From (140, 90) to (120, 90) is -20 and 0. Measured from the press at (100, 100) it would be 20
  // and -10, so the two rules cannot be confused.
  expected.slideCamera(-20.0f / static_cast<float>(width), 0);
  expectCamera(expected, "second step");
}

TEST_F(MouseCamera, APickedShapeIsDraggedUntilABackgroundClickClearsIt) {
  std::string printed = testsupport::captureStdout([&] { application->pickAt(150, 50); });
  // The hit lists the mesh, the instance that the component made of it, and the component. The
  // instance is the one that gets selected.
  EXPECT_EQ(printed, "Detected 1 objects at (150, 50)\n\nObject 0\n\ttile\n\ttile_000\n\tgroup\n\n");
  shape* moved = findShape("tile_000");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(application->pickedShape, moved);

  // Rotate is checked, but the drag moves the instance: right along x, and the camera
  // looking along z gives up and down nothing.
  application->leftDown(150, 50);
  EXPECT_EQ(framesDrawn([&] { application->mouseDrag(150 + width / 10, 40); }), 1);
  // width / 10 is a whole number of pixels, so the expected value uses the same rounded-down
  // count. With a width of 204 the drag is 20 pixels and x grows by 15 * 20 / 204, about 1.47.
  EXPECT_NEAR(moved->translation[0], 0.5f + 15 * static_cast<float>(width / 10) / static_cast<float>(width), 1e-5f);
  EXPECT_FLOAT_EQ(moved->translation[1], 0.5f);
  EXPECT_FLOAT_EQ(moved->translation[2], 0);
  expectCamera(scene(), "with a shape picked");

  // A click on the background selects nothing: dragging turns the camera again.
  printed = testsupport::captureStdout([&] { application->pickAt(20, 180); });
  EXPECT_EQ(printed, "Detected 0 objects at (20, 180)\n\n");
  EXPECT_EQ(application->pickedShape, nullptr);
  float before = moved->translation[0];
  // This drag ends width / 10 pixels to the left of where the earlier one ended, at the same
  // height, so the camera turns sideways only.
  testsupport::captureStdout([&] { application->mouseDrag(150, 40); });
  EXPECT_EQ(moved->translation[0], before);
  EXPECT_GT(theScene().camera.x, 0.1f);
}

TEST_F(MouseCamera, ADrawnShapeAloneIsNotSelected) {
  // The mesh is drawn directly, without a component, so the hit has one name and no instance to
  // move. The square lies around the origin, hence the click in the middle.
  open("resolution 200\nmesh tile 1 face 4  -0.5 -0.5 0  0.5 -0.5 0  0.5 0.5 0  -0.5 0.5 0 end\ndraw tile\n");
  std::string printed = testsupport::captureStdout([&] { application->pickAt(100, 100); });
  EXPECT_EQ(printed, "Detected 1 objects at (100, 100)\n\nObject 0\n\ttile\n\n");
  EXPECT_EQ(application->pickedShape, nullptr);
}

TEST_F(MouseCamera, AShapePickedInAnEarlierFileIsForgotten) {
  testsupport::captureStdout([&] { application->pickAt(150, 50); });
  ASSERT_NE(application->pickedShape, nullptr);
  open(squareScene);  // deletes the picked instance; a new one may take its place in memory
  application->leftDown(0, 0);
  testsupport::captureStdout([&] { application->mouseDrag(width / 10, 0); });
  // Checked for null rather than against the old address, because the new instance may have that
  // very address.
  EXPECT_EQ(application->pickedShape, nullptr);
  scene expected;
  expected.orbitCamera(static_cast<float>(width / 10) / static_cast<float>(width), 0);
  expectCamera(expected, "the drag turns the camera");
  EXPECT_FLOAT_EQ(findShape("tile_000")->translation[0], 0.5f);
}

TEST_F(MouseCamera, EachWheelNotchChangesTheDistanceByATenth) {
  struct Case {
    int delta;
    // Zooming out by 120 multiplies the distance by 1.1 and zooming in divides it; other amounts
    // use the power delta / 120. So 240 gives 5 / 1.21, and -60 gives 5 times the square root of
    // 1.1, 5.24404.
    float cameraZ;
  } cases[] = {{-120, 5.5f}, {-120, 6.05f}, {120, 5.5f}, {120, 5}, {240, 5 / 1.21f}, {-240, 5}, {-60, 5.24404f}};
  // The cases build on each other: the camera is not reset, so each distance starts from the one
  // before and their order matters.
  for (const Case& c : cases) {
    EXPECT_EQ(framesDrawn([&] { application->mouseWheel(c.delta); }), 1);
    EXPECT_NEAR(theScene().camera.z, c.cameraZ, 1e-4f) << c.delta;
    EXPECT_EQ(theScene().camera.x, 0);
    EXPECT_EQ(theScene().camera.y, 0);
  }
  // Whatever the mode, and with a shape picked.
  application->translateMode();
  testsupport::captureStdout([&] { application->pickAt(150, 50); });
  ASSERT_NE(application->pickedShape, nullptr);
  testsupport::captureStdout([&] { application->mouseWheel(-120); });
  // Continues from the last case above: 5.24404 * 1.1 is about 5.768.
  EXPECT_NEAR(theScene().camera.z, 5.24404f * 1.1f, 1e-4f);
  EXPECT_FLOAT_EQ(application->pickedShape->translation[0], 0.5f);
}

// "save" draws off screen and leaves that picture's buffer selected; frames drawn for
// the window afterwards (drags, keys, repaints) must still reach the window.
TEST_F(MouseCamera, AfterASaveADragIsDrawnInTheWindow) {
  open(std::string(squareScene) + "save group saved.bmp\n");
  testsupport::captureStdout([&] { application->nextScene(); });
  // Shows that the off-screen picture was really made, without which the drag below would prove
  // nothing.
  ASSERT_TRUE(fs::exists(folder / "saved.bmp"));
  OpenGLWin& area = application->drawingArea;
  // The tile fills the top right quarter; translating by half the width moves it out of sight.
  const int x = area.width() * 3 / 4, y = area.height() / 4;  // y from the top
  // Saves what the window shows and reads one pixel back as 24-bit colour. The image counts rows
  // from the bottom, so y is turned over: row 50 of 200 becomes 149. A picture too small to hold
  // the point gives 0xBAD, which cannot pass for the black expected below.
  auto shownAt = [&](const char* name) {
    area.useWindow();
    area.saveImage(name);
    image shown;
    EXPECT_EQ(shown.readBMP(name), 1);
    return shown.width > x && shown.height > y ? shown.getPixel(x, shown.height - 1 - y) & 0xFFFFFFu : 0xBADu;
  };
  application->translateMode();
  application->leftDown(0, 0);
  testsupport::captureStdout([&] { application->mouseDrag(width / 2, 0); });
  // Asked before shownAt, which selects the window itself and would hide a drag that had drawn
  // elsewhere.
  EXPECT_EQ(area.target(), -1);
  EXPECT_EQ(shownAt("dragged.bmp"), 0u);
}

TEST_F(MouseCamera, WithNoModeCheckedADragOnlyDraws) {
  // Clears all three modes through the menu, since choosing a mode would check one.
  for (const char* mode : {"Rotate", "Translate", "In/Out"}) application->mainWindow.checkMenuItem(mode, "Mouse", false);
  application->leftDown(10, 10);
  EXPECT_EQ(framesDrawn([&] { application->mouseDrag(60, 30); }), 1);
  expectCamera(scene(), "no mode");
  // The position is followed even when nothing moves.
  EXPECT_EQ(application->lastMouseX, 60);
}

}  // namespace
