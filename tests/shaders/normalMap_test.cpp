// The normal map: its block, normals from the luminance of height pictures, and the
// texture it uploads. Run under scripts/with-display.sh.
#include "shaders/normalMap.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "shaders/MapShaderTesting.h"

namespace {

using maptest::rgba;

// Adds a way to compute normals straight from a formula for the heights, without a file, a block
// or a texture.
class NormalMap : public maptest::MapShaderTest {
 protected:
  // The encoded normal at (x, y) of the normals of a picture whose grey level is grey(x, y).
  static image normalsOfGrey(int width, int height, const std::function<int(int, int)>& grey, float scale,
                             bool wrap = true) {
    image picture(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // The level must stay within 0 to 255, since higher bits would spill into the neighbouring
        // channel below.
        std::uint32_t g = static_cast<std::uint32_t>(grey(x, y));
        // Equal red, green and blue make the luminance the grey level itself; 90 gives 0xFF5A5A5A.
        picture.setPixel(x, y, 0xFF000000u | g << 16 | g << 8 | g);
      }
    return normalMap::normalsOf(picture, scale, wrap, wrap);
  }
};

TEST_F(NormalMap, ScaleIsItsOwnCommandAndTransformScaleATransform) {
  auto map = make<normalMap>("normalmap", "texture bumps.bmp scale 2.5 transform scale 2 2 1 end");
  ASSERT_TRUE(map);
  EXPECT_FLOAT_EQ(map->scale, 2.5f);
  // The file is not created in this test: reading the block stores the name, and the picture is
  // opened later, by begin.
  EXPECT_STREQ(map->textureFiles[0], "bumps.bmp");
  ASSERT_EQ(map->transforms.count(), 1);
  // Puts the list back at its first transform, which current then returns.
  map->transforms.rewind();
  matrix expected;
  expected.setScale(2, 2, 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(map->transforms.current().data()[i], expected.data()[i]) << i;
  // A scale inside a transform must leave the height factor at its default of 1.
  EXPECT_FLOAT_EQ(make<normalMap>("normalmap", "transform scale 2 2 1 end")->scale, 1);

  // The command may be cut short by end or by the end of the text. "scales" shows that words are
  // matched whole, and "size" that this map does not take the size command of the noise maps.
  struct {
    const char* block;
    const char* message;
  } errors[] = {
      {"scale end", "Incomplete scale command in normal map"},
      {"scale", "Incomplete scale command in normal map"},
      {"transform scale 2 2 end", "Incomplete scale information for texture"},
      {"scales 2 end", "Unrecognized texture shader command: scales"},
      {"size 4 end", "Unrecognized texture shader command: size"},
  };
  for (const auto& c : errors) EXPECT_EQ(errorOf("normalmap", c.block), c.message) << c.block;
}

TEST_F(NormalMap, AFlatPictureGivesTheUpNormal) {
  image normals = normalsOfGrey(
      5, 3, [](int, int) { return 90; }, 8);
  // The up normal (0, 0, 1) is coded as (n + 1) / 2 * 255, which gives 127.5, cut to 127, for the
  // two zeros and 255 for the 1. The edges are included because a constant height has no slope
  // there either, even at scale 8.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(pixelOf(normals, x, y), (rgba{127, 127, 255, 255})) << x << ", " << y;
}

TEST_F(NormalMap, ARampTiltsItsNormalsAwayFromTheRise) {
  // Heights that rise to the right tilt the normals to the left (red below 127); rising
  // upwards (with the rows), downwards (green below 127). Steeper or more scale, more tilt.
  struct {
    const char* what;
    std::function<int(int, int)> grey;
    float scale;
    // For the first case, 16 / 255 * 4 is about 0.251, which normalises to -0.243 in x, and (1 -
    // 0.243) / 2 * 255 is about 96. The opposite slope gives about 158. Scale 0 flattens the
    // picture.
    int red, green;  // at (4, 4)
  } cases[] = {
      // A slope of 16 / 255 per texel, times 4: the normal (-0.25, 0, 1) normalised.
      {"rising right", [](int x, int) { return 16 * x; }, 4, 96, 127},
      {"falling right", [](int x, int) { return 255 - 16 * x; }, 4, 158, 127},
      {"rising up", [](int, int y) { return 16 * y; }, 4, 127, 96},
      {"rising up, scale 0", [](int, int y) { return 16 * y; }, 0, 127, 127},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    image normals = normalsOfGrey(9, 9, c.grey, c.scale);
    // The middle of the 9 x 9 picture, where the jump between opposite edges has no effect.
    rgba n = pixelOf(normals, 4, 4);
    EXPECT_NEAR(n[0], c.red, 1);
    EXPECT_NEAR(n[1], c.green, 1);
    EXPECT_GT(n[2], 240);
  }
  // Luminance, not one channel: pure green is brighter than pure blue.
  image picture(3, 1);
  // Blue on the left and green on the right of a black texel: the height rises to the right only
  // if green weighs more than blue.
  picture.setPixel(0, 0, 0xFF0000FF);
  picture.setPixel(1, 0, 0xFF000000);
  picture.setPixel(2, 0, 0xFF00FF00);
  EXPECT_LT(pixelOf(normalMap::normalsOf(picture, 10, false, false), 1, 0)[0], 100);
}

TEST_F(NormalMap, SlopesWrapWhereTheTextureRepeatsAndStopAtClampedEdges) {
  // Heights run from 0 to 140 over the 8 columns.
  auto ramp = [](int x, int) { return 20 * x; };
  // Repeating: the left edge's neighbour is the right edge, high: tilted to the right.
  EXPECT_GT(pixelOf(normalsOfGrey(8, 2, ramp, 4, true), 0, 0)[0], 127);
  // Clamped: the edge takes the one-sided slope, tilted left like the inside.
  rgba edge = pixelOf(normalsOfGrey(8, 2, ramp, 4, false), 0, 0);
  // In column 4 the slope is (100 - 60) / 2 = 20 per texel. The clamped edge has (20 - 0) / 1,
  // also 20, so the two normals match exactly. With wrapping the edge would see (20 - 140) / 2 =
  // -60.
  rgba inside = pixelOf(normalsOfGrey(8, 2, ramp, 4, false), 4, 0);
  EXPECT_EQ(edge, inside);
  EXPECT_LT(edge[0], 127);
  // A picture one texel wide has no slope across.
  EXPECT_EQ(pixelOf(normalsOfGrey(1, 4, ramp, 4, false), 0, 2), (rgba{127, 127, 255, 255}));
}

TEST_F(NormalMap, UploadsThePictureSizeRoundedUpWithMipMapsAndReplaces) {
  writeImage("flat.bmp", 100, 60, [](int, int) { return 0xFF336699u; });
  auto map = make<normalMap>("normalmap", "texture flat.bmp end");
  ASSERT_TRUE(map);
  // Lighting is off by default in GL, so it is switched on first to show that begin turns it off.
  glEnable(GL_LIGHTING);
  std::string printed = drawWith(*map, [&] {
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    int w = 0, h = 0;
    levelSize(GL_TEXTURE_2D, 0, w, h);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 64);
    // Column 100 lies beyond the picture's own columns 0 to 99, so the enlarged part has to be
    // filled as well.
    EXPECT_EQ(texel(GL_TEXTURE_2D, 0, 100, 50), (rgba{127, 127, 255, 255}));
    // 128 halved seven times is 1, so level 7 is the last of a complete chain.
    levelSize(GL_TEXTURE_2D, 7, w, h);
    EXPECT_EQ(w, 1);
    GLint env = 0, minFilter = 0, magFilter = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, GL_REPLACE);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
  });
  EXPECT_EQ(printed, "");  // no "loaded in" line
  GLuint made = map->textureObject;
  // The second frame must bind the same texture object and keep its filter.
  drawWith(*map, [&] {
    GLint bound = 0, minFilter = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), made);
    // A redraw draws as the first frame did.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
  });
}

TEST_F(NormalMap, TheUploadedNormalsAreThoseOfThePicture) {
  // Multiplying by x up to 15 gives at most 0xF0F0F0, so no channel overflows into the next.
  writeImage("ramp.png", 16, 16, [](int x, int) { return 0xFF000000u | 0x101010u * static_cast<std::uint32_t>(x); });
  auto map = make<normalMap>("normalmap", "texture ramp.png scale 8 hwrap clamp end");
  ASSERT_TRUE(map);
  drawWith(*map, [&] {
    // 16 x 16 needs no enlarging, so this is the normal of pixel (8, 8). The slope 16 / 255 * 8 is
    // about 0.5, which codes to a red of about 70.
    rgba n = texel(GL_TEXTURE_2D, 0, 8, 8);
    EXPECT_LT(n[0], 100);
    EXPECT_EQ(n[1], 127);
  });
}

TEST_F(NormalMap, TheBoxShapeMakesCubeFacesWithoutMipMaps) {
  writeImage("face.bmp", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
  std::string files;
  // The number after the file name picks the face, from 0 for +x to 5 for -z.
  for (int i = 0; i < 6; ++i) files += "texture face.bmp " + std::to_string(i) + " ";
  auto map = make<normalMap>("normalmap", "shape box " + files + "end");
  ASSERT_TRUE(map);
  drawWith(*map, [&] {
    EXPECT_EQ(map->target, static_cast<GLenum>(GL_TEXTURE_CUBE_MAP));
    EXPECT_EQ(texel(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, 3, 3), (rgba{127, 127, 255, 255}));
    int w = 0, h = 0;
    levelSize(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 1, w, h);
    // A width of 0 means that level 1 was not defined.
    EXPECT_EQ(w, 0);
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &minFilter);
    // With level 0 alone, a mipmap filter would make the texture incomplete and GL would not apply
    // it.
    EXPECT_EQ(minFilter, GL_LINEAR);
  });
}

TEST_F(NormalMap, AnUnreadablePictureIsNamedAndNoPictureMakesNoTexture) {
  writeImage("flat.bmp", 4, 4, [](int, int) { return 0xFF808080u; });
  struct {
    const char* block;
    const char* message;
  } cases[] = {
      {"texture nowhere.gif end", "Couldn't read texture nowhere.gif"},
      {"texture flat.bmp texture level1.xyz 1 end", "Couldn't read texture level1.xyz"},
      // A cube map draws nothing unless its faces are square and of one size.
      {"shape box texture flat.bmp 0 texture flat.bmp 1 texture flat.bmp 2 texture Tall.bmp 3 texture flat.bmp 4 "
       "texture flat.bmp 5 end",
       "Cube map face -y (slot 3), Tall.bmp, is 4 x 8 as a texture: the faces of a cube map must be square"},
      {"shape box texture flat.bmp 0 texture flat.bmp 1 texture flat.bmp 2 texture flat.bmp 3 texture flat.bmp 4 "
       "texture Big.bmp 5 end",
       "Cube map face -z (slot 5), Big.bmp, is 8 x 8 as a texture but face +x is 4 x 4: the faces of a cube map "
       "must all be the same size"},
  };
  // Written before the loop because begin opens the files. Tall.bmp is not square; Big.bmp is, but
  // differs from face +x.
  writeImage("Tall.bmp", 4, 8, [](int, int) { return 0xFF808080u; });
  writeImage("Big.bmp", 8, 8, [](int, int) { return 0xFF808080u; });
  for (const auto& c : cases) {
    auto map = make<normalMap>("normalmap", c.block);
    ASSERT_TRUE(map);
    // The block itself is accepted; the error comes when begin loads the pictures.
    EXPECT_EQ(testsupport::errorOf([&] { map->begin(); }), c.message) << c.block;
    map->end();
  }
  auto none = make<normalMap>("normalmap", "end");
  drawWith(*none);
  // 0 is not a name glGenTextures hands out, so it shows that no texture was made.
  EXPECT_EQ(none->textureObject, 0u);
}

}  // namespace
