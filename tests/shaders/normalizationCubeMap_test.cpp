// The normalization cube map: its faces, the dot-product environment, the tangent of a
// polygon and the tangent-space light vector sent per vertex. Run under
// scripts/with-display.sh.
#include "shaders/normalizationCubeMap.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "geometry/DrawingStacks.h"
#include "shaders/MapShaderTesting.h"
#include "shaders/multiTexture.h"

namespace {

using maptest::rgba;

enum { px, nx, py, ny, pz, nz };

class NormalizationCubeMap : public maptest::MapShaderTest {
 protected:
  void expectNear(const vector4& got, const vector4& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5) << what;
  }
};

TEST_F(NormalizationCubeMap, EachTexelHoldsItsOwnDirection) {
  auto map = make<normalizationCubeMap>("normalizationcubemap", "size 4 end");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->size, 4);
  map->makeFaces();
  // Texel i = j = 2 of a face of four is its centre: the face's axis.
  const rgba centres[6] = {{255, 127, 127, 255}, {0, 127, 127, 255},   {127, 255, 127, 255},
                           {127, 0, 127, 255},   {127, 127, 255, 255}, {127, 127, 0, 255}};
  for (int f = 0; f < 6; ++f) EXPECT_EQ(pixelOf(map->faces[f], 2, 2), centres[f]) << "face " << f;
  // Texel (0, 0) of +x is a = b = -1: the direction (1, 1, 1) normalised.
  EXPECT_EQ(pixelOf(map->faces[px], 0, 0), (rgba{201, 201, 201, 255}));
  // On +y, i runs along +x and j along +z.
  EXPECT_EQ(pixelOf(map->faces[py], 0, 2), (rgba{37, 217, 127, 255}));
  EXPECT_EQ(pixelOf(map->faces[py], 2, 0), (rgba{127, 217, 37, 255}));
}

TEST_F(NormalizationCubeMap, TheSizeCommandAndItsErrors) {
  struct {
    const char* block;
    int size;
  } sizes[] = {{"end", 256}, {"size 100 end", 128}, {"size 1 end", 1}, {"texture x.bmp size 16 end", 16}};
  for (const auto& c : sizes) EXPECT_EQ(make<normalizationCubeMap>("normalizationcubemap", c.block)->size, c.size);
  struct {
    const char* block;
    const char* message;
  } errors[] = {
      {"size end", "Incomplete size command for normalization cube map"},
      {"size 5000 end", "Normalization cube map size 5000 is larger than 4096"},
      {"sizes 4 end", "Unrecognized texture shader command: sizes"},
  };
  for (const auto& c : errors) EXPECT_EQ(errorOf("normalizationcubemap", c.block), c.message) << c.block;
}

TEST_F(NormalizationCubeMap, UploadsSixFacesAndTakesTheDotProductWithThePreviousStage) {
  auto map = make<normalizationCubeMap>("normalizationcubemap", "size 8 end");
  ASSERT_TRUE(map);
  glEnable(GL_LIGHTING);
  drawWith(*map, [&] {
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_EQ(texel(GL_TEXTURE_CUBE_MAP_POSITIVE_Z, 0, 4, 4), (rgba{127, 127, 255, 255}));
    EXPECT_EQ(texel(GL_TEXTURE_CUBE_MAP_NEGATIVE_X, 0, 4, 4), (rgba{0, 127, 127, 255}));
    int w = 0, h = 0;
    levelSize(GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 1, w, h);
    EXPECT_EQ(w, 0);  // no mip-maps
    struct {
      GLenum name;
      GLint value;
    } environment[] = {{GL_TEXTURE_ENV_MODE, GL_COMBINE},
                       {GL_COMBINE_RGB, GL_DOT3_RGB},
                       {GL_SOURCE0_RGB, GL_TEXTURE},
                       {GL_SOURCE1_RGB, GL_PREVIOUS}};
    for (const auto& e : environment) {
      GLint value = 0;
      glGetTexEnviv(GL_TEXTURE_ENV, e.name, &value);
      EXPECT_EQ(value, e.value) << e.name;
    }
    GLint wrap = 0, minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, &wrap);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(minFilter, GL_LINEAR);
  });
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
}

TEST_F(NormalizationCubeMap, ThePolygonsTangentFollowsGrowingS) {
  auto map = make<normalizationCubeMap>("normalizationcubemap", "end");
  ASSERT_TRUE(map);
  const vector4 up(0, 0, 1, 0);
  const vector4 normals[4] = {up, up, up, up};
  struct {
    const char* what;
    vector4 corners[4];
    vector4 uv[4];
    int count;
    vector4 tangent;
  } cases[] = {
      {"s along x",
       {{0, 0, 0, 1}, {2, 0, 0, 1}, {0, 3, 0, 1}},
       {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}},
       3,
       {1, 0, 0, 0}},
      {"s along y",
       {{0, 0, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}},
       {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}},
       3,
       {0, 1, 0, 0}},
      {"s falling along x",
       {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}},
       {{1, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}},
       3,
       {-1, 0, 0, 0}},
      {"equal t: no tangent",
       {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}},
       {{0, 0.5f, 0, 0}, {1, 0.5f, 0, 0}, {0.3f, 0.5f, 0, 0}},
       3,
       {0, 0, 0, 0}},
      // The edge from V[1] to V[2] has one t: another corner finds the tangent.
      {"triangle, t equal along V1 V2",
       {{-1, -1, 0, 1}, {1, 1, 0, 1}, {-1, 1, 0, 1}},
       {{0, 0, 0, 0}, {2, 2, 0, 0}, {0, 2, 0, 0}},
       3,
       {1, 0, 0, 0}},
      // The first corner triple has t equal along its far edge; the second finds it.
      {"quad, second triple",
       {{0, 1, 0, 1}, {0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}},
       {{0, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}},
       4,
       {1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    map->tangent = vector4(9, 9, 9, 0);
    map->seamS = 0.5f;
    map->beginPolygon(c.count, c.corners, normals, up, c.uv);
    expectNear(map->tangent, c.tangent, c.what);
    EXPECT_EQ(map->seamS, -1) << c.what;
  }
}

TEST_F(NormalizationCubeMap, TheLightVectorIsInTangentSpace) {
  auto map = make<normalizationCubeMap>("normalizationcubemap", "end");
  ASSERT_TRUE(map);
  map->tangent = vector4(1, 0, 0, 0);
  const vector4 vertex(0, 0, 0, 1), normal(0, 0, 1, 0);
  struct {
    const char* what;
    vector4 light;
    vector4 expected;  // (s, t, r): along the tangent, the bitangent, the normal
  } cases[] = {
      {"above", {0, 0, 10, 1}, {0, 0, 1, 0}},
      {"along the tangent", {10, 0, 0, 1}, {1, 0, 0, 0}},
      {"along the bitangent", {0, 4, 0, 1}, {0, 1, 0, 0}},
      {"slanted", {3, 0, 3, 1}, {0.70710678f, 0, 0.70710678f, 0}},
  };
  for (const auto& c : cases) {
    setLight(0, c.light.x, c.light.y, c.light.z);
    float s = 7, t = 7, r = 7;
    map->computeTexCoord(vertex, normal, vector4(), s, t, r);
    expectNear(vector4(s, t, r, 0), c.expected, c.what);
  }

  // A tangent not quite in the surface is made perpendicular to the normal first.
  map->tangent = vector4(1, 0, 1, 0);
  setLight(0, 10, 0, 0);
  float s = 0, t = 0, r = 0;
  map->computeTexCoord(vertex, normal, vector4(), s, t, r);
  expectNear(vector4(s, t, r, 0), vector4(1, 0, 0, 0), "tangent leaning out");

  // Under a model matrix turned a quarter about z, the tangent points along world +y.
  map->tangent = vector4(1, 0, 0, 0);
  matrix turn, normalTurn;
  turn.setRotateZ(90);
  normalTurn.setRotateZ(90);
  modelMatrixStack.push(turn);
  normalMatrixStack.push(normalTurn);
  setLight(0, 0, 10, 0);
  map->computeTexCoord(vertex, normal, vector4(), s, t, r);
  modelMatrixStack.pop();
  normalMatrixStack.pop();
  expectNear(vector4(s, t, r, 0), vector4(1, 0, 0, 0), "turned");
}

TEST_F(NormalizationCubeMap, AFlatNormalLitFromAboveDrawsWhite) {
  // The previous stage of unit 0 is the vertex colour: the encoded up normal, as a normal
  // map would give it. The dot product with the light's direction is the diffuse light.
  auto map = make<normalizationCubeMap>("normalizationcubemap", "size 32 end");
  ASSERT_TRUE(map);
  const vector4 corners[4] = {{-1, -1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}, {-1, 1, 0, 1}};
  const vector4 uv[4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
  const vector4 normals[4] = {{0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}};
  struct {
    const char* what;
    vector4 light;
    int low, high;  // of the centre pixel's red
  } cases[] = {
      {"above", {0, 0, 10, 1}, 245, 255},
      {"45 degrees", {10, 0, 10, 1}, 165, 195},  // 4 (0.354 x 0.5) = cos 45
      {"below", {0, 0, -10, 1}, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setLight(0, c.light.x, c.light.y, c.light.z);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3ub(127, 127, 255);
    drawWith(*map, [&] { map->drawPolygon(4, corners, normals, normals[0], uv); });
    rgba centre = framePixel(maptest::side / 2, maptest::side / 2);
    EXPECT_GE(centre[0], c.low);
    EXPECT_LE(centre[0], c.high);
    EXPECT_EQ(centre[0], centre[2]);  // DOT3_RGB puts the product in every channel
  }

  // Meshes and spheres send triangles; each gets its tangent-space light vector too,
  // not its stored coordinate.
  setLight(0, 0, 0, 10);
  vertexRecord records[4] = {};
  for (int i = 0; i < 4; ++i) {
    records[i].position = corners[i];
    records[i].normal = normals[i];
    records[i].texCoord = uv[i];
  }
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  const vector4 faceNormals[2] = {normals[0], normals[0]};
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3ub(127, 127, 255);
  drawWith(*map, [&] { map->drawTriangles(4, 2, records, 0, indices, 0, faceNormals); });
  EXPECT_GE(framePixel(maptest::side / 2 + 3, maptest::side / 2 - 5)[0], 245);
}

TEST_F(NormalizationCubeMap, OnTheUnitAfterANormalMapItLightsTheBumps) {
  // Heights rising to the right: the normals lean left, towards a light on the left.
  writeImage("flat.bmp", 16, 16, [](int, int) { return 0xFF808080u; });
  writeImage("ramp.bmp", 16, 16, [](int x, int) { return 0xFF000000u | 0x0C0C0Cu * static_cast<std::uint32_t>(x); });
  const vector4 corners[4] = {{-1, -1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}, {-1, 1, 0, 1}};
  const vector4 uv[4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
  vertexRecord records[4] = {};
  for (int i = 0; i < 4; ++i) {
    records[i].position = corners[i];
    records[i].normal = vector4(0, 0, 1, 0);
    records[i].texCoord = uv[i];
  }
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  const vector4 faceNormals[2] = {{0, 0, 1, 0}, {0, 0, 1, 0}};
  auto redWith = [&](const char* picture, vector4 light) {
    setLight(0, light.x, light.y, light.z);
    auto both = make<multiTexture>("multitexture", std::string("2 normalmap texture ") + picture +
                                                       " scale 8 hwrap clamp end normalizationcubemap size 32 end end");
    EXPECT_TRUE(both);
    if (!both) return -1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawWith(*both, [&] { both->drawTriangles(4, 2, records, 0, indices, 0, faceNormals); });
    return framePixel(maptest::side / 2, maptest::side / 2)[0];
  };
  EXPECT_GE(redWith("flat.bmp", {0, 0, 10, 1}), 245);
  int fromLeft = redWith("ramp.bmp", {-10, 0, 10, 1}), fromRight = redWith("ramp.bmp", {10, 0, 10, 1});
  EXPECT_GT(fromLeft, fromRight + 60) << fromLeft << " " << fromRight;
  // A flat picture lit at 45 degrees: cos 45 either way.
  EXPECT_NEAR(redWith("flat.bmp", {-10, 0, 10, 1}), 180, 15);
}

}  // namespace
