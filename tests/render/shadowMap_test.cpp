// Shadow maps drawn in a scene: the depth pass into a pBuffer slot, the light's
// transformation, the comparison with its bias, soft edges, a depth map made by the
// scene file, and what a hundred frames leave behind.
#include "shaders/shadowMap.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "imagefile/image.h"
#include "render/PictureTesting.h"
#include "render/RenderFixture.h"
#include "render/sceneCamera.h"
#include "shaders/offscreenContext.h"
#include "shapes/shape.h"
#include "shapes/shapeRegistry.h"

namespace {

using rendertest::brightness;
using rendertest::colourAt;

// Seen from straight above: a floor 8 wide (a unit square scaled by 4, so its own
// coordinates are not the world's) and a ball over it, lit from the upper left. The
// ball's shadow falls around x = 2.8 on the floor, where the camera sees no ball; the
// picture is 64 pixels wide and x = 3 lies at column 58, x = -2 at column 14.
const char* const floorAndBall =
    "resolution 64\ncamera 0 10 0\ninterest 0 0 0\nup 0 0 -1\nfov 40\nnear 1\nfar 50\n"
    "lightambient 0.2 0.2 0.2\nlightposition -4 8 0 1\n"
    "mesh square\n"
    "  vertices 4\n"
    "    vertex coord -1 0 -1  norm 0 1 0\n"
    "    vertex coord -1 0  1  norm 0 1 0\n"
    "    vertex coord  1 0  1  norm 0 1 0\n"
    "    vertex coord  1 0 -1  norm 0 1 0\n"
    "  endvertices\n"
    "  faces 1\n"
    "    face 4 index 0 1 2 3\n"
    "  endfaces\n"
    "end\n"
    "sphere ball resolution 16 end\n";

// The floor with a shadow map of the given commands, and the ball, as component "world".
std::string world(const std::string& shadowCommands) {
  return std::string(floorAndBall) +
         "component world 2\n"
         "  object square scale 4 1 4 color 0.9 0.9 0.9\n"
         "    shader shadowmap pos -4 8 0 target 0 0 0 up 0 1 0 fov 60 near 2 far 30 " +
         shadowCommands +
         " end\n"
         "  object ball translate 1.5 1.5 0 scale 0.5 0.5 0.5 color 0.2 0.4 0.9\n"
         "end\n";
}

constexpr int inShadow = 58;  // columns of the picture, in its middle row
constexpr int inLight = 14;

// Forwards to the scene's context and counts the depth passes drawn through it.
class countingContext final : public offscreenContext {
 public:
  explicit countingContext(offscreenContext* wrapped) : inner(wrapped) { setOffscreenContext(this); }
  ~countingContext() { setOffscreenContext(inner); }
  countingContext(const countingContext&) = delete;
  countingContext& operator=(const countingContext&) = delete;

  shape* findShape(const char* name) override { return inner->findShape(name); }
  shape* drawnShape(scene* s) override { return inner->drawnShape(s); }
  vector4 shapeCentre(shape* root, shape* wanted) override { return inner->shapeCentre(root, wanted); }
  void prepareShape(shape* root) override { inner->prepareShape(root); }
  bool renderView(scene* s, const renderViewParams& params) override {
    ++views;
    return inner->renderView(s, params);
  }
  bool hasWindow(scene* s) override { return inner->hasWindow(s); }
  int pBufferCount(scene* s) override { return inner->pBufferCount(s); }
  bool hasPBuffer(scene* s, int index) override { return inner->hasPBuffer(s, index); }
  matrix pBufferMatrix(scene* s, int index) override { return inner->pBufferMatrix(s, index); }
  void useWindow(scene* s) override { inner->useWindow(s); }
  bool bindPBufferTexture(scene* s, int index, bool depth, GLenum target) override {
    return inner->bindPBufferTexture(s, index, depth, target);
  }
  matrix inverseViewMatrix(scene* s) override { return inner->inverseViewMatrix(s); }

  int views = 0;

 private:
  offscreenContext* inner;
};

class ShadowMapTest : public rendertest::RenderTest {
 protected:
  shadowMap* floorShadow() {
    shape* floor = findShape("square_000");
    return floor ? dynamic_cast<shadowMap*>(floor->ownShader) : nullptr;
  }

  void frame() { framesPrinted += testsupport::captureStdout([&] { theScene->drawScene(true, "", false); }); }

  // What the frames drawn since the last call printed.
  std::string printed() {
    std::string said;
    said.swap(framesPrinted);
    return said;
  }

  std::string framesPrinted;

  // The picture of the shown shape as "save" writes it (without preparing again).
  image picture() {
    testsupport::captureStdout([&] { theScene->renderToFile("picture.bmp"); });
    image saved;
    saved.readBMP("picture.bmp");
    return saved;
  }

  int textureCount() {
    window.useWindow();
    int count = 0;
    for (GLuint name = 1; name < 2000; ++name) count += glIsTexture(name) == GL_TRUE;
    return count;
  }

  int pBufferTotal() {
    int count = 0;
    for (int i = 0; i < OpenGLWin::maxPBuffers; ++i) count += window.hasPBuffer(i);
    return count;
  }
};

void expectMatrixNear(const matrix& actual, const matrix& expected, const char* what) {
  ASSERT_EQ(actual.rows, 4) << what;
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.data()[i], expected.data()[i], 1e-4) << what << " element " << i;
}

TEST_F(ShadowMapTest, TheBallShadowsTheFloorWhereTheLightSaysSo) {
  run(world("") + "draw world\n");
  shadowMap* shadow = floorShadow();
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(shadow->isPrepared());
  EXPECT_NE(shadow->textureObject, 0u);
  image shot = picture();
  ASSERT_EQ(shot.width, 64);
  int dark = brightness(colourAt(shot, inShadow, 32)), lit = brightness(colourAt(shot, inLight, 32));
  EXPECT_GT(lit, 300);
  EXPECT_LT(dark, 40);  // a shadowed fragment is drawn black
  // The floor next to the shadow, on the other side of it, is lit again.
  EXPECT_GT(brightness(colourAt(shot, inShadow, 52)), 300);
}

TEST_F(ShadowMapTest, APictureSavedWithoutADrawHasItsShadow) {
  run(world("") + "save world shot.bmp\n");
  image shot;
  ASSERT_EQ(shot.readBMP("shot.bmp"), 1);
  EXPECT_LT(brightness(colourAt(shot, inShadow, 32)), 40);
  EXPECT_GT(brightness(colourAt(shot, inLight, 32)), 300);
}

TEST_F(ShadowMapTest, TheFirstFreeSlotIsTakenOnTheFirstFrameAndKept) {
  run(world("") + "draw world\n");
  EXPECT_EQ(floorShadow()->pBufferIndex, 0);  // no other pBuffer yet
  EXPECT_EQ(window.pBufferWidth(0), 1024);    // the default size of the map

  // With slot 0 taken by a depth map of the scene file, the next one is used; the slot
  // stays the shader's when slot 0 is freed again, frame after frame.
  run(world("width 128 height 64") + "renderdepthmap world 0 32 32\ndraw world\n");
  shadowMap* shadow = floorShadow();
  EXPECT_EQ(shadow->pBufferIndex, 1);
  EXPECT_EQ(window.pBufferWidth(1), 128);
  EXPECT_EQ(window.pBufferHeight(1), 64);
  window.releasePBuffer(0);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(shadow->pBufferIndex, 1);
  EXPECT_FALSE(window.hasPBuffer(0));
}

TEST_F(ShadowMapTest, TheLightMatrixIsTheLightsProjectionTimesItsView) {
  run(world("") + "draw world\n");
  matrix expected = perspective(60, 1, 2, 30) * lookAt(vector4(-4, 8, 0, 1), vector4(0, 0, 0, 1), vector4(0, 1, 0, 1));
  expectMatrixNear(floorShadow()->lightMatrix, expected, "lightMatrix");
  expectMatrixNear(window.pBufferMatrix(0), expected, "the slot's matrix");
}

TEST_F(ShadowMapTest, TheBiasLowersTheComparedDepth) {
  run(world("") + "draw world\n");
  shadowMap* shadow = floorShadow();
  matrix model;
  model.setScale(4, 1, 4);
  const vector4 point(0.25f, 0, -0.5f, 1);  // a point of the floor, in its own coordinates
  auto comparedDepth = [&](float bias) {
    shadow->bias = bias;
    vector4 p = shadow->textureMatrix(model).transformPoint(point);
    return p.z / p.w;
  };
  float unbiased = comparedDepth(0);
  EXPECT_NEAR(comparedDepth(-0.002f), unbiased - 0.002f, 1e-6);
  EXPECT_NEAR(comparedDepth(0.1f), unbiased + 0.1f, 1e-6);
  // The compared depth of the unbiased matrix is the point's depth in the light's view.
  vector4 clip = shadow->lightMatrix.transformPoint(model.transformPoint(point));
  EXPECT_NEAR(unbiased, 0.5f * clip.z / clip.w + 0.5f, 1e-5);

  // begin loads that matrix; the bias changes what is lit.
  shadow->bias = -0.002f;
  EXPECT_GT(brightness(colourAt(picture(), inLight, 32)), 300);
  shadow->bias = 0.5f;  // every compared depth beyond the map's: all in shadow
  EXPECT_LT(brightness(colourAt(picture(), inLight, 32)), 40);
}

TEST_F(ShadowMapTest, AShapeWithItsOwnTransformReceivesTheShadowInTheWorld) {
  // The floor's own coordinates are a quarter of the world's: a lookup made with them
  // would find the ball's shadow at x = 11, off the floor.
  run(world("") + "draw world\n");
  window.useWindow();
  image shot = picture();
  EXPECT_LT(brightness(colourAt(shot, inShadow, 32)), 40);
  matrix model;
  model.setScale(4, 1, 4);
  vector4 generated(0.75f, 0, 0, 1);  // the floor point at world x = 3
  vector4 inTexture = floorShadow()->textureMatrix(model).transformPoint(generated);
  vector4 expected = floorShadow()->textureMatrix(matrix()).transformPoint(vector4(3, 0, 0, 1));
  EXPECT_NEAR(inTexture.x / inTexture.w, expected.x / expected.w, 1e-5);
  EXPECT_NEAR(inTexture.y / inTexture.w, expected.y / expected.w, 1e-5);
}

TEST_F(ShadowMapTest, ADepthMapOfTheSceneFileIsUsedAsItIs) {
  // The scene's camera stands where the light is for "renderdepthmap", and back above
  // the floor for the picture.
  std::string text = world("pbuffer 2") +
                     "camera -4 8 0\nup 0 1 0\nfov 60\nnear 2\nfar 30\n"
                     "renderdepthmap world 2 256 256\n"
                     "camera 0 10 0\nup 0 0 -1\nfov 40\nnear 1\nfar 50\n"
                     "draw world\n";
  countingContext counting(currentOffscreenContext());
  EXPECT_EQ(run(text).find("holds no depth map"), std::string::npos);
  shadowMap* shadow = floorShadow();
  EXPECT_TRUE(shadow->externalPBuffer);
  EXPECT_EQ(shadow->pBufferIndex, 2);
  EXPECT_EQ(counting.views, 0);  // the shader draws no depth pass of its own
  EXPECT_FALSE(window.hasPBuffer(0));
  expectMatrixNear(shadow->lightMatrix, window.pBufferMatrix(2), "lightMatrix");
  image shot = picture();
  EXPECT_LT(brightness(colourAt(shot, inShadow, 32)), 40);
  EXPECT_GT(brightness(colourAt(shot, inLight, 32)), 300);


  // An empty external slot gives nothing to compare with; the floor is drawn on, and the
  // console says once where the slot was named and that nothing drew into it.
  std::string said = run(world("pbuffer 9") + "draw world\n");
  EXPECT_FALSE(window.hasPBuffer(9));
  EXPECT_EQ(counting.views, 0);
  const std::string warning = "pBuffer 9 of the shadowMap on line 23 of '" + dir.file("scene.vsc") +
                              "' holds no depth map: no renderdepthmap has drawn into it, so its shape is drawn "
                              "without shadows\n";
  EXPECT_NE(said.find(warning), std::string::npos) << said;
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(printed().find("holds no depth map"), std::string::npos);
}

TEST_F(ShadowMapTest, ReloadingTheFileTakesTheSameSlotAgain) {
  // The shader's own slot and one the file fills, reloaded as --watch and F5 do.
  const std::string text = world("width 64 height 64") + "renderdepthmap world 3 16 16\ndraw world\n";
  run(text);
  ASSERT_EQ(floorShadow()->pBufferIndex, 0);
  ASSERT_EQ(pBufferTotal(), 2);
  for (int reload = 1; reload <= 50; ++reload) {
    run(text);
    ASSERT_EQ(floorShadow()->pBufferIndex, 0) << "reload " << reload;
    ASSERT_EQ(pBufferTotal(), 2) << "reload " << reload;
  }
  EXPECT_LT(brightness(colourAt(picture(), inShadow, 32)), 40);  // and the shadow is still there
  // A file without off-screen maps leaves every slot free.
  run("sphere ball end\ndraw ball\n");
  EXPECT_EQ(pBufferTotal(), 0);
}

TEST_F(ShadowMapTest, WithEverySlotTakenTheMapSaysSoAndTheShapeIsDrawnWithoutIt) {
  std::string text = world("width 64 height 64");
  for (int slot = 0; slot < OpenGLWin::maxPBuffers; ++slot)
    text += "renderdepthmap world " + std::to_string(slot) + " 1 1\n";
  std::string said = run(text + "draw world\n");
  ASSERT_EQ(pBufferTotal(), OpenGLWin::maxPBuffers);
  EXPECT_NE(said.find("No pBuffer left for a shadowMap's depth map: all 100 (0 to 99) are in use; its shape is "
                      "drawn without shadows\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(floorShadow()->pBufferIndex, -1);  // no slot beyond the table
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(printed().find("No pBuffer left"), std::string::npos);  // said once
  // A slot set free is taken on the next frame.
  window.releasePBuffer(42);
  frame();
  EXPECT_EQ(floorShadow()->pBufferIndex, 42);
  EXPECT_EQ(window.pBufferWidth(42), 64);
}

TEST_F(ShadowMapTest, AShadowMapInsideItsOwnSceneShapeDrawsOneDepthPassAFrame) {
  countingContext counting(currentOffscreenContext());
  run(world("scene world") + "draw world\n");
  shadowMap* shadow = floorShadow();
  EXPECT_EQ(shadow->sceneShape, findShape("world"));
  EXPECT_EQ(counting.views, 1);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(counting.views, 4);
  EXPECT_LT(brightness(colourAt(picture(), inShadow, 32)), 40);
}

TEST_F(ShadowMapTest, SoftEdgesNeedTheirNumber) {
  // Near and far close around the scene: the depth changes quickly across the floor.
  run(world("softedged near 6 far 14") + "draw world\n");
  EXPECT_FALSE(floorShadow()->softEdged);
  EXPECT_EQ(floorShadow()->jitterTexture, 0u);
  image hard = picture();

  run(world("softedged 1 near 6 far 14") + "draw world\n");
  shadowMap* shadow = floorShadow();
  ASSERT_TRUE(shadow->softEdged);
  ASSERT_NE(shadow->jitterTexture, 0u);
  window.useWindow();
  glBindTexture(GL_TEXTURE_3D, shadow->jitterTexture);
  GLint size[3] = {};
  glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_WIDTH, &size[0]);
  glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_HEIGHT, &size[1]);
  glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &size[2]);
  glBindTexture(GL_TEXTURE_3D, 0);
  EXPECT_EQ(size[0], 16);
  EXPECT_EQ(size[1], 16);
  EXPECT_EQ(size[2], 32);

  // Across the shadow's edge the soft picture has more shades between dark and lit.
  image soft = picture();
  auto between = [](const image& shot) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 36; x < shot.width; ++x) {
        int b = brightness(colourAt(shot, x, y));
        count += b > 120 && b < 480;
      }
    return count;
  };
  EXPECT_GT(between(soft), between(hard) + 10);
  EXPECT_LT(brightness(colourAt(soft, inShadow, 32)), 120);  // the middle is still dark
  // Away from the shadow the floor, tilted towards the light, is lit as evenly as with
  // hard edges: the samples beside a fragment do not shadow the plane they lie in.
  int grains = 0;
  for (int y = 4; y < 60; ++y)
    for (int x = 2; x < 30; ++x)
      grains += std::abs(brightness(colourAt(soft, x, y)) - brightness(colourAt(hard, x, y))) > 30;
  EXPECT_EQ(grains, 0);
}

TEST_F(ShadowMapTest, AHundredFramesLeakNoTextureNoProgramAndNoPBuffer) {
  run(world("softedged 1 width 128 height 128") + "draw world\n");
  shadowMap* shadow = floorShadow();
  const int textures = textureCount(), pBuffers = pBufferTotal();
  const GLuint depth = shadow->textureObject, jitter = shadow->jitterTexture, program = shadow->softProgram;
  EXPECT_NE(program, 0u);
  for (int i = 0; i < 100; ++i) frame();
  EXPECT_EQ(textureCount(), textures);
  EXPECT_EQ(pBufferTotal(), pBuffers);
  EXPECT_EQ(shadow->textureObject, depth);
  EXPECT_EQ(shadow->jitterTexture, jitter);
  EXPECT_EQ(shadow->softProgram, program);
  EXPECT_EQ(shadow->pBufferIndex, 0);
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);  // end puts the fixed-function pipeline back
}

}  // namespace
