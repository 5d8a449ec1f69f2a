// The mip-map chain that textures are uploaded with must hold the texels that
// gluBuild2DMipmaps makes, level by level. Run under scripts/with-display.sh.
#include "shaders/mipmapChain.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/HeadlessGLContext.h"

namespace {

// Each test gets its own small OpenGL context, made anew in SetUp. The error check in TearDown
// makes a test fail when any of its OpenGL calls left an error behind, even if its own comparisons
// passed.
class MipmapChain : public ::testing::Test {
 protected:
  // A fatal assertion here makes the test framework skip the test body, so no texture call runs
  // without a context.
  void SetUp() override {
    ASSERT_TRUE(context.create(8, 8)) << "needs an X display (run under scripts/with-display.sh)";
  }
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

  // Reads one level of the texture bound at the time of the call, so the caller must bind first. A
  // level that doesn't exist reports a size of 0, which gives an empty vector and no read of
  // texels.
  static std::vector<unsigned char> level(GLenum face, int number, int& width, int& height) {
    glGetTexLevelParameteriv(face, number, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(face, number, GL_TEXTURE_HEIGHT, &height);
    std::vector<unsigned char> texels(static_cast<std::size_t>(width) * height * 4);
    if (!texels.empty()) glGetTexImage(face, number, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
  }

  platform::HeadlessGLContext context;
};

TEST_F(MipmapChain, LevelsMatchThoseOfGluBuild2DMipmaps) {
  // The fixed seed gives the same texels on every run, so a mismatch can be repeated.
  std::mt19937 random(7);
  // Every side is a power of two, because gluBuild2DMipmaps rescales other sizes first. The uneven
  // pairs cover the levels where one side has reached 1 while the other still halves.
  const int sizes[][2] = {{1, 1}, {2, 2}, {8, 8}, {16, 4}, {4, 16}, {1, 8}, {8, 1}, {64, 32}, {256, 256}};
  for (const auto& size : sizes) {
    const int width = size[0], height = size[1];
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    std::vector<unsigned char> texels(static_cast<std::size_t>(width) * height * 4);
    for (unsigned char& t : texels) t = static_cast<unsigned char>(random());

    GLuint textures[2];
    glGenTextures(2, textures);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    ASSERT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data()), 0);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    uploadMipmaps(GL_TEXTURE_2D, width, height, GL_RGBA, texels.data());
    // The driver's fast way in: storage for every level made at once, the texels copied
    // into it as they are.
    if (GLEW_VERSION_4_2 || GLEW_ARB_texture_storage) {
      GLint immutable = GL_FALSE, levels = 0;
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
      EXPECT_EQ(immutable, GL_TRUE);
      int expectedLevels = 1;
      // Each side halves until it is 1 and then stays there: 16 x 4 goes through 8 x 2, 4 x 1 and
      // 2 x 1 to 1 x 1, five levels.
      for (int w = width, h = height; w > 1 || h > 1; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) ++expectedLevels;
      EXPECT_EQ(levels, expectedLevels);
    }

    // The reference texture decides where the walk ends: at its 1 x 1 level, or at a missing
    // level, whose size reads as 0.
    for (int number = 0;; ++number) {
      SCOPED_TRACE("level " + std::to_string(number));
      int w[2], h[2];
      glBindTexture(GL_TEXTURE_2D, textures[0]);
      std::vector<unsigned char> expected = level(GL_TEXTURE_2D, number, w[0], h[0]);
      glBindTexture(GL_TEXTURE_2D, textures[1]);
      std::vector<unsigned char> made = level(GL_TEXTURE_2D, number, w[1], h[1]);
      EXPECT_EQ(w[1], w[0]);
      EXPECT_EQ(h[1], h[0]);
      ASSERT_EQ(made.size(), expected.size());
      // Counting the differences gives one failure per level instead of one for each byte.
      int differing = 0;
      for (std::size_t i = 0; i < made.size(); ++i) differing += made[i] != expected[i];
      EXPECT_EQ(differing, 0);
      if (w[0] <= 1 && h[0] <= 1) break;
    }
    glDeleteTextures(2, textures);
  }
}

TEST_F(MipmapChain, HalvingRoundsFourAndTruncatesTwo) {
  // A 2 x 2 image of one channel value per texel: (1 + 2 + 2 + 2 + 2) / 4 = 1.75 -> 2.
  const unsigned char square[16] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  unsigned char out[4];
  // The four texels sum to 7, which plain integer division would turn into 1. Adding half the
  // divisor first gives (7 + 2) / 4 = 2.
  halveTexels(square, 2, 2, out);
  EXPECT_EQ(out[0], 2);
  // A 2 x 1 row: (1 + 2) / 2 = 1.5 -> 1.
  halveTexels(square, 2, 1, out);
  EXPECT_EQ(out[0], 1);
}

}  // namespace
