// Environment maps drawn in a scene: the cube map copied from a pBuffer slot, the
// message for an empty slot, and the capture of the six faces around a centre.
#include "shaders/environmentMap.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "imagefile/image.h"
#include "render/PictureTesting.h"
#include "render/RenderFixture.h"
#include "shapes/shape.h"
#include "shapes/shapeRegistry.h"

namespace {

using rendertest::colourAt;
using rendertest::rgb;

// A room of six walls, each of its own colour, drawn with the constant shader so that
// every pixel of a wall has exactly that colour. The walls' inner sides are 3.9 from the
// origin. The walls are the example cube, which each test copies next to its scene file.
const char* const room =
    "include flatcube.inc\n"
    "sphere mirror resolution 32 end\n"
    "component walls 6\n"
    "  object flatcube translate  4 0 0 scale 0.2 8.4 8.4 color 1 0 0 shader constant\n"
    "  object flatcube translate -4 0 0 scale 0.2 8.4 8.4 color 0 1 0 shader constant\n"
    "  object flatcube translate 0  4 0 scale 8.4 0.2 8.4 color 0 0 1 shader constant\n"
    "  object flatcube translate 0 -4 0 scale 8.4 0.2 8.4 color 1 1 0 shader constant\n"
    "  object flatcube translate 0 0  4 scale 8.4 8.4 0.2 color 1 0 1 shader constant\n"
    "  object flatcube translate 0 0 -4 scale 8.4 8.4 0.2 color 0 1 1 shader constant\n"
    "end\n";

// The wall colours in the order of the cube's faces: +x, -x, +y, -y, +z, -z.
const rgb wallColours[6] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};

class EnvironmentMapTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    std::filesystem::copy_file(std::string(SCENOLUX_SOURCE_DIR) + "/examples/parts/flatcube.inc", "flatcube.inc");
  }

  // The environment map of the mirror instance of component "world".
  environmentMap* mirrorMap() {
    shape* mirror = findShape("mirror_000");
    return mirror ? dynamic_cast<environmentMap*>(mirror->ownShader) : nullptr;
  }

  // One face of the cube map as the window's context sees it.
  image face(environmentMap& map, int index) {
    window.useWindow();
    GLint size = 0;
    glBindTexture(GL_TEXTURE_CUBE_MAP, map.textureObject);
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + index, 0, GL_TEXTURE_WIDTH, &size);
    image picture(size, size);
    if (size > 0)
      glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + index, 0, GL_BGRA, GL_UNSIGNED_BYTE, picture.pixels.get());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return picture;
  }

  // Draws the shown shape once more, prepared as every frame is; returns what it printed.
  std::string frame() {
    return testsupport::captureStdout([&] { theScene->drawScene(true, "", false); });
  }

  // The picture of the shown shape as "save" writes it (without preparing again).
  image picture() {
    testsupport::captureStdout([&] { theScene->renderToFile("picture.bmp"); });
    image saved;
    saved.readBMP("picture.bmp");
    return saved;
  }
};

// Counts the pixels of a picture that have the colour within a small tolerance.
int pixelsOf(const image& picture, const rgb& colour) {
  int count = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      rgb c = colourAt(picture, x, y);
      count += std::abs(c.red - colour.red) < 8 && std::abs(c.green - colour.green) < 8 &&
               std::abs(c.blue - colour.blue) < 8;
    }
  return count;
}

TEST_F(EnvironmentMapTest, EachCapturedFaceSeesItsOwnWall) {
  // The mirror stands off the origin; its centre is found through the component and
  // its instance. It is left out of its own pictures (the capture's camera is inside it).
  run(std::string(room) +
      "component world 2\n"
      "  object walls\n"
      "  object mirror translate 0.5 -0.5 0.25 color 0 0 0\n"
      "    shader environmentmap centerobject mirror width 24 height 20 near 0.1 far 50 end\n"
      "end\n"
      "draw world\n");
  environmentMap* map = mirrorMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->captureSize(), 32);  // 24 x 20 made square and a power of two
  EXPECT_EQ(map->pBufferIndex, 0);    // the first free slot
  EXPECT_EQ(window.pBufferWidth(0), 32);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    image picture = face(*map, i);
    ASSERT_EQ(picture.width, 32);
    // The centre of the face looks straight at its wall; almost all of the face does.
    rgb middle = colourAt(picture, 16, 16);
    EXPECT_EQ(middle.red, wallColours[i].red);
    EXPECT_EQ(middle.green, wallColours[i].green);
    EXPECT_EQ(middle.blue, wallColours[i].blue);
    EXPECT_GE(pixelsOf(picture, wallColours[i]), 32 * 32 * 3 / 4);
  }
}

TEST_F(EnvironmentMapTest, TheReflectionShowsTheWallsWhereAMirrorWould) {
  // Seen from +z, the mirror's middle reflects the wall behind the camera, its top the
  // ceiling, its bottom the floor, its left and right the side walls. Moving the camera
  // to +x turns the reflections with it: they stay fixed in the world.
  std::string scene = std::string(room) +
                      "resolution 96\nfov 40\nnear 0.5\ninterest 0 0 0\n"
                      "component world 2\n"
                      "  object walls\n"
                      "  object mirror color 0 0 0 shader environmentmap centerpoint 0 0 0 width 32 height 32 end\n"
                      "end\n";
  struct view {
    const char* camera;
    rgb middle, left, right;
  };
  const view views[] = {
      {"camera 0 0 3.5\n", wallColours[4], wallColours[1], wallColours[0]},
      {"camera 3.5 0 0\n", wallColours[0], wallColours[4], wallColours[5]},
  };
  for (const view& v : views) {
    SCOPED_TRACE(v.camera);
    run(scene + v.camera + "draw world\n");
    image shot = picture();
    ASSERT_EQ(shot.width, 96);
    auto expectColour = [&](int x, int y, const rgb& wanted, const char* where) {
      rgb seen = colourAt(shot, x, y);
      // The reflection is added to the mirror's own (nearly black) lit colour.
      EXPECT_NEAR(seen.red, wanted.red, 40) << where;
      EXPECT_NEAR(seen.green, wanted.green, 40) << where;
      EXPECT_NEAR(seen.blue, wanted.blue, 40) << where;
    };
    expectColour(48, 48, v.middle, "middle");
    expectColour(48 - 20, 48, v.left, "left");
    expectColour(48 + 20, 48, v.right, "right");
    expectColour(48, 48 + 20, wallColours[2], "top");
    expectColour(48, 48 - 20, wallColours[3], "bottom");
  }
}

TEST_F(EnvironmentMapTest, EveryFrameCapturesTheSceneAsItIsThen) {
  run(std::string(room) +
      "sphere ball resolution 12 end\n"
      "component world 3\n"
      "  object walls\n"
      "  object ball translate 10 0 0 color 1 1 1 shader constant\n"
      "  object mirror color 0 0 0 shader environmentmap centerpoint 0 0 0 width 16 height 16 end\n"
      "end\n"
      "draw world\n");
  environmentMap* map = mirrorMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(pixelsOf(face(*map, 0), {255, 255, 255}), 0);  // the ball is outside the room
  // The white ball moves between the mirror and the red wall: the next frame shows it.
  findShape("ball_000")->translation[0] = 2;
  frame();
  EXPECT_GT(pixelsOf(face(*map, 0), {255, 255, 255}), 16);
  EXPECT_EQ(pixelsOf(face(*map, 1), {255, 255, 255}), 0);
}

TEST_F(EnvironmentMapTest, TheFacesShowShadowsMadeForTheSameFrame) {
  // The shadow map comes after the mirror in the tree: the capture makes it first, so
  // the very first frame already reflects the ball's shadow, as every later one does.
  run("backgroundcolor 0.5 0.5 1\n"
      "mesh square\n"
      "  vertices 4\n"
      "    vertex coord -1 0 -1 norm 0 1 0\n    vertex coord -1 0 1 norm 0 1 0\n"
      "    vertex coord 1 0 1 norm 0 1 0\n    vertex coord 1 0 -1 norm 0 1 0\n"
      "  endvertices\n"
      "  faces 1 face 4 index 0 1 2 3 endfaces\n"
      "end\n"
      "sphere ball resolution 16 end\n"
      "sphere mirror resolution 16 end\n"
      "component world 3\n"
      "  object mirror translate -1.5 1.5 0 scale 0.2 0.2 0.2\n"
      "    shader environmentmap centerpoint -1.5 1.5 0 width 32 height 32 end\n"
      "  object square scale 4 1 4 color 0.9 0.9 0.9\n"
      "    shader shadowmap pos -4 8 0 target 0 0 0 up 0 1 0 fov 60 near 2 far 30 end\n"
      "  object ball translate 0 1 0 scale 0.5 0.5 0.5 color 1 1 1 shader constant\n"
      "end\n"
      "draw world\n");
  environmentMap* map = mirrorMap();
  ASSERT_NE(map, nullptr);
  auto shadowed = [&] {
    int count = 0;
    for (int i = 0; i < 6; ++i) {
      image picture = face(*map, i);
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) count += rendertest::brightness(colourAt(picture, x, y)) < 40;
    }
    return count;
  };
  int first = shadowed();
  EXPECT_GT(first, 10);
  frame();
  EXPECT_EQ(shadowed(), first);
}

TEST_F(EnvironmentMapTest, AnEmptySlotIsReportedEveryFrameAndTheShapeIsDrawnOn) {
  std::string printed = run(
      "resolution 64\n"
      "sphere ball color 0.8 0.2 0.2 shader environmentmap pbuffer 7 end end\n"
      "draw ball\n");
  EXPECT_NE(printed.find("Error binding pBuffer 7\n"), std::string::npos) << printed;
  for (int i = 0; i < 3; ++i) EXPECT_NE(frame().find("Error binding pBuffer 7\n"), std::string::npos) << i;
  image shot = picture();
  rgb middle = colourAt(shot, 32, 32);
  EXPECT_GT(middle.red, 100);  // lit, with nothing added
  EXPECT_LT(middle.green, 100);
  // Without a slot and without a centre there is nothing to bind either.
  printed = run("sphere plain shader environmentmap end end\ndraw plain\n");
  EXPECT_NE(printed.find("Error binding pBuffer -1\n"), std::string::npos) << printed;
}

TEST_F(EnvironmentMapTest, ASlotsPictureIsTheCubeMapOnEveryFace) {
  // "renderdepthmap" leaves the room's picture (from the default camera) in slot 3; the
  // environment map takes it as it is, on all six faces.
  run(std::string(room) +
      "camera 0 0 0 interest 0 0 -1 fov 90 near 0.1 far 50\n"
      "renderdepthmap walls 3 16 16\n"
      "sphere ball shader environmentmap pbuffer 3 end end\n"
      "draw ball\n");
  auto* map = dynamic_cast<environmentMap*>(findShape("ball")->ownShader);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->pBufferIndex, 3);
  EXPECT_FALSE(map->capturesItself());
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    image picture = face(*map, i);
    ASSERT_EQ(picture.width, 16);
    rgb middle = colourAt(picture, 8, 8);
    EXPECT_EQ(middle.green, 255);  // the -z wall, cyan
    EXPECT_EQ(middle.blue, 255);
    EXPECT_EQ(middle.red, 0);
  }
}

TEST_F(EnvironmentMapTest, AHundredFramesLeakNoTextureAndNoPBuffer) {
  run(std::string(room) +
      "component world 2\n"
      "  object walls\n"
      "  object mirror shader environmentmap centerpoint 0 0 0 width 16 height 16 end\n"
      "end\n"
      "draw world\n");
  auto textures = [] {
    int count = 0;
    for (GLuint name = 1; name < 2000; ++name) count += glIsTexture(name) == GL_TRUE;
    return count;
  };
  auto pBuffers = [&] {
    int count = 0;
    for (int i = 0; i < OpenGLWin::maxPBuffers; ++i) count += window.hasPBuffer(i);
    return count;
  };
  window.useWindow();
  int texturesBefore = textures(), pBuffersBefore = pBuffers();
  GLuint cubeMap = mirrorMap()->textureObject;
  for (int i = 0; i < 100; ++i) frame();
  window.useWindow();
  EXPECT_EQ(textures(), texturesBefore);
  EXPECT_EQ(pBuffers(), pBuffersBefore);
  EXPECT_EQ(mirrorMap()->textureObject, cubeMap);
  EXPECT_EQ(mirrorMap()->pBufferIndex, 0);
}

TEST_F(EnvironmentMapTest, ReloadingKeepsTheSlotsAndTexturesOfOneScene) {
  const std::string text = std::string(room) +
                           "component world 2\n"
                           "  object walls\n"
                           "  object mirror shader environmentmap centerpoint 0 0 0 width 8 height 8 end\n"
                           "end\n"
                           "draw world\n";
  auto textures = [&] {
    window.useWindow();
    int count = 0;
    for (GLuint name = 1; name < 2000; ++name) count += glIsTexture(name) == GL_TRUE;
    return count;
  };
  run(text);
  const int texturesOfOne = textures();
  for (int reload = 1; reload <= 50; ++reload) {
    run(text);
    ASSERT_EQ(mirrorMap()->pBufferIndex, 0) << "reload " << reload;
    ASSERT_TRUE(window.hasPBuffer(0));
    ASSERT_EQ(window.pBufferCount(), 1) << "reload " << reload;
  }
  EXPECT_EQ(textures(), texturesOfOne);
}

TEST_F(EnvironmentMapTest, WithEverySlotTakenTheMapSaysSoOnce) {
  std::string text = std::string(room);
  for (int slot = 0; slot < OpenGLWin::maxPBuffers; ++slot)
    text += "renderdepthmap walls " + std::to_string(slot) + " 1 1\n";
  std::string said = run(text +
                         "component world 2\n"
                         "  object walls\n"
                         "  object mirror shader environmentmap centerpoint 0 0 0 width 8 height 8 end\n"
                         "end\n"
                         "draw world\n");
  EXPECT_NE(said.find("No pBuffer left for an environmentMap's cube map: all 100 (0 to 99) are in use; its shape "
                      "is drawn without reflections\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(mirrorMap()->pBufferIndex, -1);
  EXPECT_EQ(frame().find("No pBuffer left"), std::string::npos);
}

}  // namespace
