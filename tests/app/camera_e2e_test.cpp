// The real program on an X server of the test's own, driven with synthetic mouse and
// keyboard input from xdotool: right clicks pick and list what is under the mouse, a left
// drag moves the picked instance, the arrow keys turn the camera a pixel's worth at a
// time, the wheel moves it in and out. What the program shows is read back through its
// own pick listings on the console.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/PrivateDisplay.h"
#include "desktop.h"
#include "programRun.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A unit square facing the camera, as a mesh.
const char* const tileMesh = "mesh tile 1 face 4  -0.5 -0.5 0  0.5 -0.5 0  0.5 0.5 0  -0.5 0.5 0 end\n";

class CameraEndToEnd : public ::testing::Test {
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

  // Starts scenolux on a scene file and waits for its first picture. The 400-pixel
  // picture gives a drawing area of 396 x 396 pixels inside its border: the default
  // camera shows x and y from -1 to 1 at z = 0, 198 pixels to the unit.
  void startOn(const std::string& sceneText) {
    dir.write("scene.vsc", "resolution 400\n" + sceneText);
    std::vector<std::string> argv{apptest::programPath(), "scene.vsc"};
    program = std::make_unique<apptest::childProcess>(argv, folder.string(), server.name(),
                                                      (folder / "log.txt").string());
    apptest::windowGeometry main = screen.geometryOf(screen.waitForWindow(apptest::mainTitle));
    // The drawing area's client area starts inside its 2-pixel border under the menu bar.
    areaX = main.x + 2;
    areaY = main.y + menuBar + 2;
    clientX = main.x;
    clientY = main.y + menuBar;
    ASSERT_TRUE(apptest::waitFor([&] { return draws() >= 1; }, 30s)) << log();
  }

  std::string log() { return program->log(); }
  int draws() { return apptest::countOf(log(), "Draw took "); }

  // Moves the pointer to a point of the screen. A move onto the point where the pointer
  // is would keep xdotool waiting for a move that never comes.
  void moveTo(int x, int y) {
    if (x == pointerX && y == pointerY) return;
    screen.xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    pointerX = x;
    pointerY = y;
  }
  // Moves the pointer to a pixel of the drawing area.
  void pointAt(int x, int y) { moveTo(areaX + x, areaY + y); }

  // Right-clicks a pixel of the drawing area and gives what the program listed for it.
  std::string pick(int x, int y) {
    std::size_t before = log().size();
    pointAt(x, y);
    screen.xdotool({"click", "3"});
    std::string header = "Detected ";
    std::string place = " objects at (" + std::to_string(x) + ", " + std::to_string(y) + ")\n\n";
    std::string listing;
    bool listed = apptest::waitFor(
        [&] {
          std::string now = log();
          if (now.size() <= before) return false;
          std::size_t start = now.find(header, before);
          if (start == std::string::npos || now.find(place, start) == std::string::npos) return false;
          listing = now.substr(start);
          // The listing is complete once every hit's block has its empty line.
          int hits = std::atoi(listing.c_str() + header.size());
          return apptest::countOf(listing, "\n\n") >= hits + 1;
        },
        30s);
    EXPECT_TRUE(listed) << "no listing for the click at " << x << ", " << y << "\n" << log();
    return listing;
  }
  int hitsAt(int x, int y) { return std::atoi(pick(x, y).c_str() + 9); }

  // Presses a key `times` times and waits for the frame of each.
  void press(const std::string& key, int times) {
    int before = draws();
    for (int i = 0; i < times; ++i) screen.xdotool({"key", key});
    EXPECT_TRUE(apptest::waitFor([&] { return draws() >= before + times; }, 30s)) << key << "\n" << log();
  }

  // Drags with the left button from (x, y) through the columns `across` on row `toY`, and
  // waits for a frame.
  void drag(int x, int y, const std::vector<int>& across, int toY) {
    int before = draws();
    pointAt(x, y);
    screen.xdotool({"mousedown", "1"});
    for (int column : across) pointAt(column, toY);
    screen.xdotool({"mouseup", "1"});
    EXPECT_TRUE(apptest::waitFor([&] { return draws() > before; }, 30s)) << log();
  }

  // Turns the wheel over the middle of the drawing area: button 4 away from the user,
  // button 5 toward.
  void wheel(int button, int notches) {
    int before = draws();
    pointAt(198, 198);
    for (int i = 0; i < notches; ++i) screen.xdotool({"click", std::to_string(button)});
    EXPECT_TRUE(apptest::waitFor([&] { return draws() >= before + notches; }, 30s)) << log();
  }

  static constexpr int menuBar = 26;

  platform::PrivateDisplay server;
  apptest::desktop screen{server};
  testsupport::TempDir dir;
  fs::path folder;
  std::unique_ptr<apptest::childProcess> program;
  int areaX = 0, areaY = 0, clientX = 0, clientY = 0;
  int pointerX = -1, pointerY = -1;
};

TEST_F(CameraEndToEnd, RightClicksListWhatIsUnderTheMouseAndALeftDragMovesThePickedInstance) {
  // The square at (0.5, 0.5, -1), a unit behind the interest point (and the near plane
  // through it), where a unit is 165 pixels: pixels 198 to 363 across and 33 to 198 down.
  startOn(std::string(tileMesh) + "component group 1 object tile translate 0.5 0.5 -1 end\ndraw group\n");

  EXPECT_EQ(pick(100, 300), "Detected 0 objects at (100, 300)\n\n");
  EXPECT_EQ(pick(300, 100), "Detected 1 objects at (300, 100)\n\nObject 0\n\ttile\n\ttile_000\n\tgroup\n\n");

  // The instance is picked: a drag of 40 pixels to the left moves it 15 x 40 / 396 units
  // along -x, to pixels -52 to 113 across.
  drag(300, 100, {290, 275, 260}, 100);
  EXPECT_EQ(pick(300, 100), "Detected 0 objects at (300, 100)\n\n");
  EXPECT_EQ(pick(50, 100), "Detected 1 objects at (50, 100)\n\nObject 0\n\ttile\n\ttile_000\n\tgroup\n\n");

  // A click on the background selects nothing: a drag of 40 pixels to the right turns the
  // camera (Rotate is checked) by about 17 degrees to the left around the interest
  // point, which shows the square at pixels -114 to 65 across. Had the drag moved the
  // instance, it would be back at pixels 198 to 363.
  EXPECT_EQ(pick(300, 300), "Detected 0 objects at (300, 300)\n\n");
  drag(200, 300, {210, 225, 240}, 300);
  EXPECT_EQ(hitsAt(50, 100), 1);
  EXPECT_EQ(hitsAt(100, 100), 0);
  EXPECT_EQ(hitsAt(300, 100), 0);
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

TEST_F(CameraEndToEnd, ArrowKeysTurnTheCameraAPixelAtATimeAndTheWheelMovesItInAndOut) {
  // A square of 2 units at z = -5, twice as far from the camera as the interest point: it
  // shows half as big, pixels 99 to 297 both ways. Each Right key turns the camera about
  // the interest point by 3 x 5 / 396 units of arc at distance 5, which moves what lies
  // behind that point about 3.75 pixels to the left.
  startOn(std::string(tileMesh) + "component far 1 object tile scale 2 2 1 translate 0 0 -5 end\ndraw far\n");
  EXPECT_EQ(hitsAt(75, 198), 0);
  EXPECT_EQ(hitsAt(280, 198), 1);
  // That pick selected the instance: a click on the background lets the keys move the camera.
  EXPECT_EQ(pick(10, 10), "Detected 0 objects at (10, 10)\n\n");

  moveTo(clientX + 90, clientY + 410);  // on the time label, for the keyboard
  screen.xdotool({"click", "1"});
  press("Right", 10);  // about 37 pixels
  EXPECT_EQ(hitsAt(75, 198), 1);
  EXPECT_EQ(hitsAt(45, 198), 0);
  EXPECT_EQ(hitsAt(280, 198), 0);
  EXPECT_EQ(hitsAt(10, 10), 0);
  press("Left", 10);
  EXPECT_EQ(hitsAt(75, 198), 0);
  EXPECT_EQ(hitsAt(280, 198), 1);

  // Three notches toward the user: the camera 1.331 times as far from the interest
  // point, the square at pixels 113 to 283. Three notches back undo them.
  EXPECT_EQ(hitsAt(105, 198), 1);
  wheel(5, 3);
  EXPECT_EQ(hitsAt(105, 198), 0);
  EXPECT_EQ(hitsAt(120, 198), 1);
  wheel(4, 3);
  EXPECT_EQ(hitsAt(105, 198), 1);
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

}  // namespace
