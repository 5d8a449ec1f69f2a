// The light map: its block, the bake of the scene's lights into six cube faces, and the
// OpenGL state it draws with in its two modes. Run under scripts/with-display.sh.
#include "shaders/lightMap.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "shaders/MapShaderTesting.h"

namespace {

using maptest::rgba;

enum { px, nx, py, ny, pz, nz };

class LightMap : public maptest::MapShaderTest {
 protected:
  std::unique_ptr<lightMap> bakeOf(const std::string& block) {
    auto map = make<lightMap>("lightmap", block);
    if (map) map->bake();
    return map;
  }
};

TEST_F(LightMap, TheBlockSetsItsFields) {
  auto map = make<lightMap>("lightmap", "speccolor 0.5 0.25 1 shininess 12 size 100 name shiny end");
  ASSERT_TRUE(map);
  EXPECT_FLOAT_EQ(map->specColor[0], 0.5f);
  EXPECT_FLOAT_EQ(map->specColor[1], 0.25f);
  EXPECT_FLOAT_EQ(map->specColor[2], 1);
  EXPECT_FLOAT_EQ(map->shininess, 12);
  EXPECT_EQ(map->size, 128);
  EXPECT_EQ(findNamedTexture("shiny"), map.get());

  struct {
    const char* given;
    int size;
  } sizes[] = {{"size 8 end", 8}, {"size 9 end", 16}, {"size 1 end", 1}, {"size 0 end", 1}, {"size -4 end", 1}};
  for (const auto& c : sizes) EXPECT_EQ(make<lightMap>("lightmap", c.given)->size, c.size) << c.given;
}

TEST_F(LightMap, BlockErrors) {
  struct {
    const char* block;
    const char* message;
    const char* caretUnder;  // null: not checked
  } cases[] = {
      {"speccolor 1 1 end", "Incomplete surface specular color information", "end"},
      {"shininess size 4 end", "Incomplete surface shininess information", "size"},
      {"size end", "Incomplete size command for lightmap", "end"},
      {"size 5000 end", "Lightmap size 5000 is larger than 4096", "5000"},
      {"size 8 color 1 1 1 end", "Unrecognized lightmap shader command: color", "color"},
      {"size 8 texture a.bmp end", "Unrecognized lightmap shader command: texture", "texture"},
      {"shininess 10 end", "Lightmap block without a size command", "end"},
      {"size 8", "Unrecognized lightmap shader command: ", nullptr},  // cut off by the end of the file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    std::string output;
    EXPECT_EQ(errorOf("lightmap", c.block, &output), c.message);
    if (!c.caretUnder) continue;
    std::string line = std::string("lightmap ") + c.block;
    std::string caret = "    " + line + "\n    " + std::string(line.rfind(c.caretUnder), ' ') + "^\n";
    EXPECT_NE(output.find(caret), std::string::npos) << output;
  }
}

TEST_F(LightMap, OneLightAboveLightsTheTopFaceAndLeavesTheBottomBlack) {
  setLight(0, 0, 1, 0);
  auto map = bakeOf("shininess 10 size 8 end");
  ASSERT_TRUE(map);
  const image& top = map->faces[py];
  ASSERT_EQ(top.width, 8);
  ASSERT_EQ(top.height, 8);
  // Texel (4, 4) of the top face looks straight up.
  EXPECT_EQ(pixelOf(top, 4, 4), (rgba{255, 255, 255, 255}));
  int brightest = 0, atX = -1, atY = -1;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      int red = pixelOf(top, x, y)[0];
      if (red > brightest) {
        brightest = red;
        atX = x;
        atY = y;
      }
      EXPECT_EQ(pixelOf(map->faces[ny], x, y), (rgba{0, 0, 0, 255})) << x << ", " << y;
    }
  EXPECT_EQ(atX, 4);
  EXPECT_EQ(atY, 4);
  // The lobe falls off as cos^10: the corner's direction is about 55 degrees off.
  EXPECT_LT(pixelOf(top, 0, 0)[0], 10);
  // A side face only sees the light at grazing angles: its top row is the brightest.
  EXPECT_GT(pixelOf(map->faces[px], 4, 0)[0], pixelOf(map->faces[px], 4, 4)[0]);
}

TEST_F(LightMap, TwoLightsMultiply) {
  setLight(0, 0, 1, 0, 1, 0.5f, 1);
  setLight(1, 1, 0, 0, 1, 1, 0.5f);
  auto map = bakeOf("shininess 1 size 8 end");
  ASSERT_TRUE(map);
  // Straight up sees only the first light, straight along +x only the second: both black.
  EXPECT_EQ(pixelOf(map->faces[py], 4, 4), (rgba{0, 0, 0, 255}));
  EXPECT_EQ(pixelOf(map->faces[px], 4, 4), (rgba{0, 0, 0, 255}));
  // Column 4, row 0 of +x looks along (1, 1, 0): cos 45 degrees from each light, and
  // the colours multiply: 255 x 0.5 x (1, 0.5, 0.5).
  rgba between = pixelOf(map->faces[px], 4, 0);
  EXPECT_NEAR(between[0], 127, 1);
  EXPECT_NEAR(between[1], 63, 1);
  EXPECT_NEAR(between[2], 63, 1);
}

TEST_F(LightMap, TheSpecularColourCountsOnlyAboveShininessOne) {
  setLight(0, 0, 1, 0);
  struct {
    const char* block;
    rgba top;
  } cases[] = {
      {"speccolor 0.5 0.5 0.5 shininess 1 size 8 end", {255, 255, 255, 255}},
      {"speccolor 0.5 0.5 0.5 shininess 2 size 8 end", {127, 127, 127, 255}},
      // Shininess 0: every direction gets the whole light, even those facing away.
      {"speccolor 0.5 0.5 0.5 shininess 0 size 8 end", {255, 255, 255, 255}},
  };
  for (const auto& c : cases) {
    auto map = bakeOf(c.block);
    ASSERT_TRUE(map);
    EXPECT_EQ(pixelOf(map->faces[py], 4, 4), c.top) << c.block;
  }
  EXPECT_EQ(pixelOf(bakeOf("shininess 0 size 8 end")->faces[ny], 4, 4), (rgba{255, 255, 255, 255}));
}

TEST_F(LightMap, BrightLightsAreHeldAtFullAndAlphaIsOpaque) {
  setLight(0, 0, 1, 0, 3, 0.5f, -1);
  auto map = bakeOf("shininess 1 size 4 end");
  ASSERT_TRUE(map);
  EXPECT_EQ(pixelOf(map->faces[py], 2, 2), (rgba{255, 127, 0, 255}));
}

TEST_F(LightMap, ASceneWithoutLightsGetsTheDefaultLight) {
  // The default light stands at (50, 100, 50): the top face is lit, the bottom dark.
  auto map = bakeOf("shininess 1 size 8 end");
  ASSERT_TRUE(map);
  EXPECT_GT(pixelOf(map->faces[py], 4, 4)[0], 150);
  EXPECT_EQ(pixelOf(map->faces[ny], 4, 4)[0], 0);
}

TEST_F(LightMap, ASingleTexelFaceIsADirection) {
  setLight(0, 0, -1, 0);
  auto map = bakeOf("shininess 1 size 1 end");
  ASSERT_TRUE(map);
  // (-1, -1, 1) normalised, a third of the way towards the light below.
  EXPECT_NEAR(pixelOf(map->faces[ny], 0, 0)[0], 147, 1);
}

TEST_F(LightMap, TheTwoModesByShininess) {
  setLight(0, 0, 1, 0);
  theScene->camera = vector4(0, 0, 5, 1);
  theScene->interest = vector4(0, 0, 0, 1);
  theScene->up = vector4(0, 1, 0, 0);
  struct {
    const char* block;
    bool lighting;
    bool generation;
  } cases[] = {
      {"shininess 10 size 8 end", true, true},
      {"shininess 1 size 8 end", false, true},
      {"shininess 0 size 8 end", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    auto map = make<lightMap>("lightmap", c.block);
    ASSERT_TRUE(map);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    const GLfloat white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    map->begin();
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), c.lighting);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), c.generation);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_R), c.generation);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    GLint mode = 0, env = 0, bound = 0, wrap = 0, minFilter = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    if (c.generation) {
      EXPECT_EQ(mode, GL_REFLECTION_MAP);
    }
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, GL_ADD);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), map->textureObject);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
    GLfloat specular[4] = {};
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    EXPECT_EQ(specular[0], c.lighting ? 0.0f : 1.0f);  // the cube map carries the highlight
    // The camera looks down -z with +y up: its rotation is the identity.
    GLfloat m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], i % 5 == 0 ? 1 : 0, 1e-6) << i;
    EXPECT_TRUE(map->followView);
    // What was uploaded is what was baked, with mip-maps.
    EXPECT_EQ(texel(GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 0, 4, 4), pixelOf(map->faces[py], 4, 4));
    EXPECT_EQ(texel(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, 1, 6), pixelOf(map->faces[nz], 1, 6));
    int w = 0, h = 0;
    levelSize(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 3, w, h);
    EXPECT_EQ(w, 1);
    map->end();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_EQ(m[12], 0);
    glPopAttrib();
  }
}

TEST_F(LightMap, TheCubeMapIsBakedOnceAtItsRoundedSize) {
  setLight(0, 0, 1, 0);
  auto map = make<lightMap>("lightmap", "shininess 4 size 100 end");
  ASSERT_TRUE(map);
  drawWith(*map, [&] {
    int w = 0, h = 0;
    levelSize(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 0, w, h);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 128);
  });
  GLuint made = map->textureObject;
  rgba before = pixelOf(map->faces[py], 64, 64);
  setLight(0, 0, -1, 0);  // moved after the first draw: the map stays as it was
  drawWith(*map, [&] { EXPECT_EQ(texel(GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 0, 64, 64), before); });
  EXPECT_EQ(map->textureObject, made);
}

TEST_F(LightMap, AShapeFacingTheLightGetsTheHighlight) {
  // A quad facing the camera, lit from the camera: the reflection vector at its centre
  // points back at the light, so the highlight is added there; the map's edges are dark.
  setLight(0, 0, 0, 1);
  theScene->camera = vector4(0, 0, 5, 1);
  theScene->interest = vector4(0, 0, 0, 1);
  theScene->up = vector4(0, 1, 0, 0);
  auto map = make<lightMap>("lightmap", "shininess 1 size 32 end");
  ASSERT_TRUE(map);
  glMatrixMode(GL_PROJECTION);
  glOrtho(-1, 1, -1, 1, 0.5, 10);
  glMatrixMode(GL_MODELVIEW);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(0, 0, 0);
  const vector4 corners[4] = {{-1, -1, -2, 1}, {1, -1, -2, 1}, {1, 1, -2, 1}, {-1, 1, -2, 1}};
  const vector4 normals[4] = {{0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}};
  drawWith(*map, [&] { map->drawPolygon(4, corners, normals, normals[0], corners); });
  rgba centre = framePixel(maptest::side / 2, maptest::side / 2);
  EXPECT_GT(centre[0], 200);
  EXPECT_EQ(centre[0], centre[2]);
}

}  // namespace
