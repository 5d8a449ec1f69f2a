#include "render/picking.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/DrawingStacks.h"
#include "render/RenderFixture.h"
#include "shapes/shape.h"
#include "shapes/shapeRegistry.h"

using rendertest::RenderTest;

namespace {

using nameLists = std::vector<std::vector<std::string>>;

nameLists namesOf(pickHits& hits) {
  nameLists names;
  for (hits.rewind(); !hits.atEnd(); hits.next()) {
    names.emplace_back();
    LinkedList<shape*>& shapes = hits.current();
    for (shapes.rewind(); !shapes.atEnd(); shapes.next()) names.back().push_back(shapes.current()->objectName);
  }
  return names;
}

// A unit square facing the camera. The default camera sees x and y from -1 to 1 at
// z = 0, 100 pixels to the unit in the 200 x 200 drawing window; placed at (0.5, 0.5)
// the square covers the top right quarter of the picture.
const char* const tile = "mesh tile 1 face 4  -0.5 -0.5 0  0.5 -0.5 0  0.5 0.5 0  -0.5 0.5 0 end\n";

class Picking : public RenderTest {
 protected:
  // The hits at (x, y) by name.
  nameLists pickNames(int x, int y) {
    pickHits hits = theScene->pick(x, y);
    return namesOf(hits);
  }
  std::string listing(int x, int y) {
    pickHits hits = theScene->pick(x, y);
    return testsupport::captureStdout([&] { printPickHits(hits, x, y); });
  }
  shape* selected(int x, int y) {
    pickHits hits = theScene->pick(x, y);
    return shapeToMove(hits);
  }
};

TEST_F(Picking, HitsListTheShapesUnderThePixelInnermostFirst) {
  run(std::string(tile) + "component group 1 object tile translate 0.5 0.5 0 end\ndraw group\n");
  const nameLists square = {{"tile", "tile_000", "group"}};
  struct Case {
    int x, y;
    nameLists expected;
  } cases[] = {
      {150, 50, square}, {110, 90, square}, {190, 10, square},  // inside
      {50, 50, {}},      {150, 150, {}},    {50, 150, {}},      // the other quarters (y grows downward)
      {90, 50, {}},      {150, 110, {}},                        // just outside
  };
  int models = modelMatrixStack.count(), normals = normalMatrixStack.count();
  for (const Case& c : cases) EXPECT_EQ(pickNames(c.x, c.y), c.expected) << "at " << c.x << ", " << c.y;
  EXPECT_EQ(modelMatrixStack.count(), models);
  EXPECT_EQ(normalMatrixStack.count(), normals);
  GLint mode = 0;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  EXPECT_EQ(mode, GL_RENDER);
}

TEST_F(Picking, TheListingNamesEachHitAndTheContainingShapeIsSelected) {
  // The square in the bottom left quarter.
  run(std::string(tile) + "component group 1 object tile translate -0.5 -0.5 0 end\ndraw group\n");
  EXPECT_EQ(listing(120, 45), "Detected 0 objects at (120, 45)\n\n");
  EXPECT_EQ(selected(120, 45), nullptr);
  EXPECT_EQ(listing(50, 150), "Detected 1 objects at (50, 150)\n\nObject 0\n\ttile\n\ttile_000\n\tgroup\n\n");
  ASSERT_NE(findShape("tile_000"), nullptr);
  EXPECT_EQ(selected(50, 150), findShape("tile_000"));
}

TEST_F(Picking, OverlappingShapesGiveOneHitEachInDrawingOrder) {
  run(std::string(tile) +
      "component pair 2 object tile translate 0.5 0.5 -1 object tile translate 0.6 0.5 0 end\ndraw pair\n");
  nameLists both = {{"tile", "tile_000", "pair"}, {"tile", "tile_001", "pair"}};
  EXPECT_EQ(pickNames(150, 50), both);
  EXPECT_EQ(listing(150, 50),
            "Detected 2 objects at (150, 50)\n\nObject 0\n\ttile\n\ttile_000\n\tpair\n\n"
            "Object 1\n\ttile\n\ttile_001\n\tpair\n\n");
  // The tile in front is selected, though it was drawn second.
  EXPECT_EQ(selected(150, 50), findShape("tile_001"));
}

TEST_F(Picking, TheShapeInFrontIsSelectedWhicheverWasDrawnFirst) {
  // A ball standing on a floor, seen from in front and a little above; the floor runs on
  // behind the ball, so a click on the ball hits both.
  const std::string shapes =
      "camera 0 2 8\ninterest 0 0 0\n"
      "mesh floor 1 face 4  -3 -0.5 3  3 -0.5 3  3 -0.5 -3  -3 -0.5 -3 end\n"
      "sphere ball radius 0.5 resolution 16 end\n";
  const std::vector<std::string> floor = {"floor", "floor_000", "room"}, ball = {"ball", "ball_000", "room"};
  struct Case {
    const char* objects;
    nameLists listed;  // in the order drawn
  } cases[] = {
      {"object floor object ball", {floor, ball}},
      {"object ball object floor", {ball, floor}},
  };
  for (const Case& c : cases) {
    run(shapes + "component room 2 " + c.objects + " end\ndraw room\n");
    // The middle of the ball: the listing keeps both hits.
    EXPECT_EQ(pickNames(100, 100), c.listed) << c.objects;
    EXPECT_EQ(selected(100, 100), findShape("ball_000")) << c.objects;
    // Below the ball only the floor is under the mouse.
    EXPECT_EQ(pickNames(30, 170), nameLists({floor})) << c.objects;
    EXPECT_EQ(selected(30, 170), findShape("floor_000")) << c.objects;
  }
}

TEST_F(Picking, ADrawnShapeWithNothingAroundItIsNotSelected) {
  run(std::string(tile) + "draw tile\n");
  EXPECT_EQ(pickNames(100, 100), nameLists({{"tile"}}));
  EXPECT_EQ(selected(100, 100), nullptr);
}

TEST_F(Picking, NothingIsPickedWithoutAShapeOrAWindowOrWhileResizing) {
  EXPECT_EQ(pickNames(100, 100), nameLists{});  // nothing drawn yet
  run(std::string(tile) + "draw tile\n");
  theScene->resizing = true;
  EXPECT_EQ(pickNames(100, 100), nameLists{});
  theScene->resizing = false;
  EXPECT_EQ(pickNames(100, 100), nameLists({{"tile"}}));

  scene detached;
  detached.currentShape = findShape("tile");
  EXPECT_EQ(detached.pick(100, 100).count(), 0);
}

TEST_F(Picking, PicksAgreeWithThePictureAndFollowTheCamera) {
  run(std::string(tile) + "component group 1 object tile translate 0.5 0.5 0 end\ndraw group\n");
  const int points[] = {10, 50, 90, 110, 150, 190};
  auto expectAgreement = [&](const char* when) {
    // The whole picture first: picking draws too.
    testsupport::captureStdout([&] { theScene->drawFrame(false, ""); });
    std::vector<unsigned char> pixels(200 * 200 * 4);
    glReadPixels(0, 0, 200, 200, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int drawnCount = 0;
    for (int y : points) {
      for (int x : points) {
        const unsigned char* pixel = &pixels[((199 - y) * 200 + x) * 4];
        bool drawn = pixel[0] + pixel[1] + pixel[2] > 0;
        drawnCount += drawn;
        EXPECT_EQ(!pickNames(x, y).empty(), drawn) << when << " at " << x << ", " << y;
      }
    }
    EXPECT_GT(drawnCount, 0) << when;
  };
  expectAgreement("default camera");

  theScene->slideCamera(0.1f, 0);  // the picture follows the mouse: 50 pixels to the right
  EXPECT_EQ(pickNames(120, 50), nameLists{});
  EXPECT_EQ(pickNames(190, 50), nameLists({{"tile", "tile_000", "group"}}));
  expectAgreement("slid camera");

  theScene->orbitCamera(0.05f, 0.1f);
  expectAgreement("orbited camera");
}

TEST_F(Picking, AFullSelectionBufferCountsAsNoHits) {
  // 700 records of three names each do not fit 4096 values.
  std::string text = std::string(tile) + "component many 700\n";
  for (int i = 0; i < 700; ++i) text += "object tile translate 0 0 " + std::to_string(-0.001 * i) + "\n";
  run(text + "end\ndraw many\n");
  EXPECT_EQ(pickNames(100, 100), nameLists{});
  GLint mode = 0;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  EXPECT_EQ(mode, GL_RENDER);

  // 600 of them fit.
  std::string fewer = std::string(tile) + "component some 600\n";
  for (int i = 0; i < 600; ++i) fewer += "object tile translate 0 0 " + std::to_string(-0.001 * i) + "\n";
  run(fewer + "end\ndraw some\n");
  EXPECT_EQ(pickNames(100, 100).size(), 600u);
}

}  // namespace
