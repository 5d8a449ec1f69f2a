// The noise maps and the colour map: their blocks and messages, the textures they build
// in a real (off-screen) GL context and what they print while building them, and the
// noise itself. Run under scripts/with-display.sh.
#include "shaders/noiseMap.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "language/tokenReader.h"
#include "shaders/colorMap.h"
#include "shaders/createShader.h"
#include "shaders/namedTextures.h"
#include "shaders/noiseMap2D.h"
#include "shaders/noiseMapDeriv.h"
#include "support/ErrorCapture.h"
#include "support/GLContextFixture.h"
#include "support/TestSupport.h"

namespace {

// The RGBA textures keep 8 bits a channel.
constexpr float eighthBit = 0.6f / 255;

// Base of the GL fixture below. It turns block text into shaders, draws them while capturing what
// they print, and reads back the texels they uploaded.
class Maps : public ::testing::Test {
 protected:
  void SetUp() override { namedTextures::clear(); }
  void TearDown() override {
    // Blocks may register a name for their shader, so the table is emptied here as well as in
    // SetUp.
    namedTextures::clear();
    // GL keeps an error flag until it is asked for, so one check here catches an error raised
    // earlier in the test.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // The shader read from text, or null after an error report (whose message is *error).
  std::unique_ptr<shader> read(const std::string& text, std::string* error = nullptr, tokenReader** next = nullptr) {
    // Kept in the fixture because next hands out a pointer to it. That pointer holds until the
    // following read, which replaces the reader.
    reader = std::make_unique<tokenReader>();
    EXPECT_TRUE(reader->open(dir.write("block.vsc", text).c_str()));
    shader* made = nullptr;
    // made stays null when createShader leaves through an error, so the caller gets an empty
    // pointer together with the message.
    std::string message = testsupport::errorOf([&] { made = createShader(*reader); });
    if (error) *error = message;
    if (next) *next = reader.get();
    // A caller that passes error expects to look at the message itself; for the others, a message
    // is a test failure.
    EXPECT_TRUE(error || message.empty()) << text << ": " << message;
    return std::unique_ptr<shader>(made);
  }
  // Reads a block that must succeed and must yield a T or a class derived from it. On another type
  // the test is marked as failed and the result is null.
  template <typename T>
  std::unique_ptr<T> make(const std::string& text) {
    std::unique_ptr<shader> made = read(text);
    T* typed = dynamic_cast<T*>(made.get());
    EXPECT_NE(typed, nullptr) << text;
    // Ownership passes to the typed pointer only when the cast worked; otherwise made still
    // deletes the shader.
    if (typed) made.release();
    return std::unique_ptr<T>(typed);
  }

  // begin and end, with what they printed; inside, fn sees the texture bound.
  template <typename Fn>
  static std::string drawn(shader& s, Fn fn) {
    // fn has to run between begin and end: begin builds or binds the texture, and the queries in
    // fn read the texture that is bound at that moment.
    return testsupport::captureStdout([&] {
      s.begin();
      fn();
      s.end();
    });
  }
  static std::string drawn(shader& s) {
    return drawn(s, [] {});
  }

  // The texels of level 0 of the bound texture of target, as RGBA floats.
  static std::vector<float> texels(GLenum target) {
    // Height and depth stay 1 for targets that lack them, so one product gives the size: an 8 x 8
    // x 8 map needs 8 * 8 * 8 * 4 = 2048 floats.
    GLint width = 0, height = 1, depth = 1;
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
    if (target != GL_TEXTURE_1D) glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &height);
    if (target == GL_TEXTURE_3D) glGetTexLevelParameteriv(target, 0, GL_TEXTURE_DEPTH, &depth);
    std::vector<float> out(static_cast<std::size_t>(width) * height * depth * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, 0, GL_RGBA, GL_FLOAT, out.data());
    return out;
  }
  // Returns a copy, so s may be a temporary that is gone after the calling expression.
  static std::vector<float> texelsOf(shader& s, GLenum target) {
    std::vector<float> out;
    drawn(s, [&] { out = texels(target); });
    return out;
  }

  // Holds the block file, which a later read overwrites.
  testsupport::TempDir dir;
  std::unique_ptr<tokenReader> reader;
};

using NoiseMaps = testsupport::GLContextFixture<Maps, 16>;

TEST_F(NoiseMaps, TypeWordsBuildTheirMapsAndTheBlockEndsAtEnd) {
  struct {
    const char* text;
    const std::type_info& type;
  } cases[] = {
      {"noise size 4 end next", typeid(noiseMap)},
      {"noisemap size 4 endnoise next", typeid(noiseMap)},
      {"noise2d size 4 end next", typeid(noiseMap2D)},
      {"noisemap2d size 4 end next", typeid(noiseMap2D)},
      {"noisemapderiv size 4 end next", typeid(noiseMapDeriv)},
      {"noisebumpmap size 4 end next", typeid(noiseMapDeriv)},
      {"colormap end next", typeid(colorMap)},
  };
  // The exact type is compared because a noiseMap2D also passes a cast to noiseMap, so make could
  // not tell the two apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    tokenReader* next = nullptr;
    std::unique_ptr<shader> made = read(c.text, nullptr, &next);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(typeid(*made), c.type);
    char word[32];
    // The closing word must be consumed and nothing after it, or the text following the block
    // would be misread.
    next->readWord(word);
    EXPECT_STREQ(word, "next");
  }
}

TEST_F(NoiseMaps, SizesGrowToPowersOfTwo) {
  // Pairs of the size given and the size kept: 100 lies between 64 and 128 and becomes 128, a
  // power of two stays as it is, and values below 1 become 1.
  const int cases[][2] = {{100, 128}, {128, 128}, {1, 1}, {0, 1}, {-3, 1}, {3, 4}};
  for (const auto& c : cases) {
    const std::string size = " size " + std::to_string(c[0]) + " end";
    // A noise map of no texels is refused (below); a colour map takes one.
    if (c[0] >= 1) {
      // The rounding is done while the block is read; nothing has been drawn at this point.
      EXPECT_EQ(make<noiseMap>("noise" + size)->size, c[1]) << c[0];
      EXPECT_EQ(make<noiseMapDeriv>("noisemapderiv" + size)->size, c[1]) << c[0];
    }
    EXPECT_EQ(make<colorMap>("colormap" + size)->size, c[1]) << c[0];
  }
  EXPECT_EQ(make<noiseMap2D>("noise2d size 3.0 end")->size, 4);  // a whole number, written with a point
  EXPECT_EQ(make<colorMap>("colormap end")->size, 256);
}

TEST_F(NoiseMaps, A3DMapOfSize8PrintsEveryPageAndUploadsLuminance) {
  auto map = make<noiseMap>("noise size 8 period 64 end");
  // The first begin builds the texture, so the capture holds the progress lines as well as running
  // the checks.
  std::string printed = drawn(*map, [] {
    GLint width = 0, depth = 0, format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &depth);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(depth, 8);
    EXPECT_EQ(format, GL_LUMINANCE16);
    GLint wrap = 0;
    // R is the third direction, which only a 3D texture has; repeating there lets the pages tile
    // too.
    glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);
  });
  EXPECT_EQ(printed,
            "Finished Page0\nFinished Page1\nFinished Page2\nFinished Page3\n"
            "Finished Page4\nFinished Page5\nFinished Page6\nFinished Page7\n");
  EXPECT_EQ(map->target, static_cast<GLenum>(GL_TEXTURE_3D));
  // Later frames only bind the texture, printing nothing.
  GLuint first = map->textureObject;
  // A second begin that built the texture again would print the page lines once more and could
  // change the object's number.
  EXPECT_EQ(drawn(*map), "");
  EXPECT_EQ(map->textureObject, first);
}

TEST_F(NoiseMaps, A2DMapOfSize4PrintsItsLineAndADotPerRow) {
  for (const char* type : {"noise2d", "noisemapderiv"}) {
    SCOPED_TRACE(type);
    std::unique_ptr<shader> map = read(std::string(type) + " size 4 end");
    std::vector<float> texels;
    // The local vector hides the member function of the same name, hence Maps:: in the call. The
    // four dots in the expected text stand for the four rows.
    std::string printed = drawn(*map, [&] { texels = Maps::texels(GL_TEXTURE_2D); });
    EXPECT_EQ(printed, "Building 2D Fractal Noise Texture\n....\n");
    EXPECT_EQ(texels.size(), 4u * 4 * 4);
  }
}

// Texel statistics of one channel.
struct spread {
  // Both start outside the range of a texel, so the first one replaces them. With no texels the
  // difference is -3, which fails the checks on variation instead of passing them.
  float lowest = 2, highest = -1;
  explicit spread(const std::vector<float>& texels, int channel = 0) {
    // Texels are four floats each, so channel 1 visits elements 1, 5, 9 and so on.
    for (std::size_t i = static_cast<std::size_t>(channel); i < texels.size(); i += 4) {
      lowest = std::min(lowest, texels[i]);
      highest = std::max(highest, texels[i]);
    }
  }
};

TEST_F(NoiseMaps, TheNoiseVariesStaysInZeroToOneAndRepeatsForItsSeed) {
  struct {
    const char* block;
    GLenum target;
  } cases[] = {
      {"noise size 16 period 64 octaves 3", GL_TEXTURE_3D},
      {"noise2d size 32 period 64 octaves 4 gain 0.7", GL_TEXTURE_2D},
      {"noise2d size 32 period 1", GL_TEXTURE_2D},
  };
  // The block text stops before its seed so that the same settings can be built three times, twice
  // with seed 7 and once with 8, each time by a new shader with its own texture.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    const std::string block = c.block;
    std::vector<float> first = texelsOf(*read(block + " seed 7 end"), c.target);
    std::vector<float> again = texelsOf(*read(block + " seed 7 end"), c.target);
    std::vector<float> other = texelsOf(*read(block + " seed 8 end"), c.target);
    ASSERT_FALSE(first.empty());
    // Exact equality is right here: the same seed must lead to identical texels, with no
    // tolerance.
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    spread s(first);
    EXPECT_GE(s.lowest, 0.0f);
    EXPECT_LE(s.highest, 1.0f);
    // A constant map would also stay within 0 to 1 and repeat, so a minimum spread is asked for.
    EXPECT_GT(s.highest - s.lowest, 0.25f);
    // The 3D map is a luminance texture, which GL reads back as red with green 0 and alpha 1. The
    // 2D map stores its value in green and alpha as well.
    if (c.target == GL_TEXTURE_2D)
      for (std::size_t i = 0; i < first.size(); i += 4) {
        ASSERT_EQ(first[i + 1], first[i]);
        ASSERT_EQ(first[i + 3], first[i]);
      }
  }
}

TEST_F(NoiseMaps, EveryOctaveRepeatsAcrossTheTexture) {
  const char* blocks[] = {"noise size 4 period 3.3 octaves 4 lacunarity 2.1 end",
                          "noise size 4 period 1000 octaves 2 end", "noise2d size 4 period 7 octaves 3 end",
                          "noise size 4 tablesize 10 period 2.5 octaves 3 end"};
  for (const char* block : blocks) {
    SCOPED_TRACE(block);
    auto map = make<noiseMap>(block);
    // One table width. Coordinates 0 and n are the two edges that meet when the texture repeats,
    // so a difference between them would show as a seam.
    const float n = static_cast<float>(map->tableSize);
    // The same two numbers are passed in turned order so that the x, y and z axes are each
    // crossed. The tolerance allows for rounding at the larger coordinate. For a table of 10 and a
    // period of 2.5, four cycles fit exactly; the other blocks use periods that need not fit.
    for (float y : {0.0f, 3.7f, 101.2f})
      for (float z : {0.0f, 55.5f}) {
        EXPECT_NEAR(map->noiseValue(0, y, z), map->noiseValue(n, y, z), 1e-5f);
        EXPECT_NEAR(map->noiseValue(z, 0, y), map->noiseValue(z, n, y), 1e-5f);
        EXPECT_NEAR(map->noiseValue(y, z, 0), map->noiseValue(y, z, n), 1e-5f);
      }
  }
}

TEST_F(NoiseMaps, OddFractalSettingsStayInZeroToOneAndEnd) {
  // The values to survive are negative and zero factors: gain -1 from -2 gives amplitudes -2, 2,
  // -2, 2, -2, and amplitudes that add up to 0 must not be divided by. With lacunarity 1 the
  // period does not shrink from octave to octave, so the cap alone ends that loop in reasonable
  // time.
  const char* blocks[] = {
      "noise size 4 octaves 5 gain -1 startamplitude -2 end",
      "noise size 4 octaves 3 gain 0 startamplitude 0 end",  // no amplitude at all: 0
      "noise size 4 octaves 0 end",                          // no octave: 0
      "noise size 4 octaves 2000000000 lacunarity 1 end",    // capped
      "noise size 4 period 0 octaves 3 end",                 // nothing finer than a texel
      "noise size 4 period -5 lacunarity -2 octaves 3 end",
  };
  for (const char* block : blocks) {
    SCOPED_TRACE(block);
    auto map = make<noiseMap>(block);
    // Takes 19 points from 0 to 246.6, with the three coordinates moving at different rates and z
    // running backwards.
    for (float x = 0; x < 256; x += 13.7f) {
      float v = map->noiseValue(x, x / 2, 256 - x);
      // A NaN fails both comparisons, so a division of 0 by 0 would be caught here too.
      ASSERT_GE(v, 0.0f) << x;
      ASSERT_LE(v, 1.0f) << x;
    }
  }
}

TEST_F(NoiseMaps, LatticeIndicesWrapIntoTheTable) {
  for (const char* block : {"noise size 4 tablesize 16 end", "noise2d size 4 tablesize 16 end"}) {
    SCOPED_TRACE(block);
    // A 2D map is held as a noiseMap as well, so both go through the same call.
    auto map = make<noiseMap>(block);
    for (int i : {0, 5, 15})
      for (int j : {0, 7})
        for (int k : {0, 3}) {
          // The reference value, taken inside the table, for the shifted indices below.
          const float v = map->latticeValue(i, j, k);
          EXPECT_EQ(map->latticeValue(i + 16, j, k), v);
          // Negative indices need care: 5 - 16 is -11, and the C++ remainder of -11 by 16 is still
          // -11, which would point before the table.
          EXPECT_EQ(map->latticeValue(i - 16, j - 32, k), v);
          // Shifts of several widths count as well: 160 is ten times 16.
          EXPECT_EQ(map->latticeValue(i, j + 160, k + 16), v);
          EXPECT_GE(v, 0.0f);
          EXPECT_LE(v, 1.0f);
        }
  }
  // The table's values differ from point to point.
  auto map = make<noiseMap>("noise size 4 end");
  // A table filled with one value would pass the wrapping checks above.
  EXPECT_NE(map->latticeValue(0, 0, 0), map->latticeValue(1, 0, 0));
}

TEST_F(NoiseMaps, TheDerivativeMapHoldsTheNoiseGradient) {
  const int size = 32;
  auto deriv = make<noiseMapDeriv>("noisemapderiv size 32 period 64 octaves 2 seed 3 end");
  std::vector<float> texels = texelsOf(*deriv, GL_TEXTURE_2D);
  ASSERT_EQ(texels.size(), static_cast<std::size_t>(size * size * 4));
  spread red(texels, 0), green(texels, 1), blue(texels, 2), alpha(texels, 3);
  EXPECT_GT(red.highest - red.lowest, 0.1f);
  EXPECT_GT(green.highest - green.lowest, 0.1f);
  // Blue is a constant 0.5, the code for a slope of 0. In 8 bits that is 127.5, stored as 127 or
  // 128, so it comes back half a step off.
  EXPECT_NEAR(blue.lowest, 0.5f, eighthBit);
  EXPECT_NEAR(blue.highest, 0.5f, eighthBit);
  EXPECT_EQ(alpha.highest, 0.0f);
  // Against central differences of the noise, per period of the first octave (64 units
  // of the noise coordinates; a texel is 8 of them). Row i is t, column j is s.
  const float step = 256.0f / size, h = 0.01f, period = 64;
  for (int i : {3, 17, 30})
    for (int j : {1, 12, 25}) {
      const float s = step * j, t = step * i;
      // The difference over 2 * h = 0.02 is a slope per unit; the factor period turns it into a
      // slope per cycle. The noise is sampled in the plane z = 0.
      const float gs = (deriv->noiseValue(s + h, t, 0) - deriv->noiseValue(s - h, t, 0)) / (2 * h) * period;
      const float gt = (deriv->noiseValue(s, t + h, 0) - deriv->noiseValue(s, t - h, 0)) / (2 * h) * period;
      // For i = 3 and j = 12 this is element (3 * 32 + 12) * 4 = 432, and the matching noise point
      // is s = 96, t = 24.
      const float* texel = &texels[static_cast<std::size_t>((i * size + j) * 4)];
      // The tolerance covers the rounding to 8 bits, about 0.002, and the error of the finite
      // difference.
      EXPECT_NEAR(texel[0], std::clamp((gs + 1) / 2, 0.0f, 1.0f), 0.01f) << i << " " << j;
      EXPECT_NEAR(texel[1], std::clamp((gt + 1) / 2, 0.0f, 1.0f), 0.01f) << i << " " << j;
    }
}

TEST_F(NoiseMaps, TheDerivativeBlockStartsFromTheDefaults) {
  auto deriv = make<noiseMapDeriv>("noisemapderiv size 4 end");
  EXPECT_EQ(deriv->octaves, 1);
  EXPECT_FLOAT_EQ(deriv->lacunarity, 2);
  EXPECT_FLOAT_EQ(deriv->gain, 0.5f);
  EXPECT_FLOAT_EQ(deriv->startAmplitude, 1);
  EXPECT_EQ(deriv->seed, 0);
  // Gives each setting a value other than its default, so that a command that is accepted but not
  // stored shows up.
  deriv = make<noiseMapDeriv>(
      "noisebumpmap size 4 tablesize 64 seed 9 octaves 3 lacunarity 2.5 gain 0.25 startamplitude 2 startperiod 8 "
      "name bumps end");
  EXPECT_EQ(deriv->tableSize, 64);
  EXPECT_EQ(deriv->seed, 9);
  EXPECT_EQ(deriv->octaves, 3);
  EXPECT_FLOAT_EQ(deriv->lacunarity, 2.5f);
  EXPECT_FLOAT_EQ(deriv->gain, 0.25f);
  EXPECT_FLOAT_EQ(deriv->startAmplitude, 2);
  EXPECT_FLOAT_EQ(deriv->startPeriod, 8);
  // The name is registered while the block is read, before the texture exists.
  EXPECT_EQ(findNamedTexture("bumps"), deriv.get());
}

TEST_F(NoiseMaps, TheColorMapSpreadsItsColoursAlongTheTable) {
  // Three colours of three components on 4 texels: red at 0, blue at 3, and between
  // them the blends at 2/3 and 4/3 of the way; alpha 1 where the colours give none.
  auto map = make<colorMap>("colormap size 4 colors 3 3 1 0 0 0 1 0 0 0 1 end");
  std::vector<float> texels = texelsOf(*map, GL_TEXTURE_1D);
  // Texel i lies at i * (3 - 1) / (4 - 1) on the colour list. Texel 1, at 2/3, is 1/3 red and 2/3
  // green; texel 2, at 4/3, is 2/3 green and 1/3 blue.
  const float expected[] = {1, 0, 0, 1, 1 / 3.0f, 2 / 3.0f, 0, 1, 0, 2 / 3.0f, 1 / 3.0f, 1, 0, 0, 1, 1};
  ASSERT_EQ(texels.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(texels[static_cast<std::size_t>(i)], expected[i], eighthBit) << i;

  // With one colour there is nothing to blend, so both texels must hold it. Missing green and blue
  // count as 0 and a missing alpha as 1, but with no colours at all the alpha is 0 too.
  struct {
    const char* block;
    float first[4];
  } colours[] = {
      {"colormap size 2 colors 1 4 0.1 0.2 0.3 0.4 end", {0.1f, 0.2f, 0.3f, 0.4f}},
      {"colormap size 2 colors 1 2 0.1 0.2 end", {0.1f, 0.2f, 0, 1}},
      {"colormap size 2 colors 1 1 0.5 end", {0.5f, 0, 0, 1}},
      {"colormap size 2 colors 0 3 end", {0, 0, 0, 0}},
  };
  for (const auto& c : colours) {
    SCOPED_TRACE(c.block);
    std::vector<float> table = texelsOf(*read(c.block), GL_TEXTURE_1D);
    ASSERT_EQ(table.size(), 8u);
    // The table has 2 texels of 4 values; i % 4 compares both with the same colour.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(table[static_cast<std::size_t>(i)], c.first[i % 4], eighthBit) << i;
  }
}

TEST_F(NoiseMaps, TheColorMapIsAOneDimensionalTextureInBlendMode) {
  auto map = make<colorMap>("colormap size 8 colors 2 3 0 0 0 1 1 1 end");
  // The first frame builds the texture and the second reuses it, and both have to set the same
  // state.
  for (int frame = 0; frame < 2; ++frame) {
    drawn(*map, [] {
      EXPECT_TRUE(glIsEnabled(GL_TEXTURE_1D));
      GLint mode = 0;
      glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
      EXPECT_EQ(mode, GL_BLEND);
    });
    // end must switch 1D texturing off again, or it would stay on for whatever is drawn next.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_1D));
  }
}

TEST_F(NoiseMaps, EveryMistakeInABlockIsReported) {
  // The range is checked before the whole-number test, so 0.5 is reported as too small and 2.5 as
  // not whole. Values such as 1e30 and 2147483648, one above the largest int, must be judged
  // before a conversion to int. The two upper limits allow the same number of texels: 256 * 256 *
  // 256 and 4096 * 4096 are both 16777216.
  struct {
    const char* text;
    // Compared in full. A block that ends without its closing word yields an empty word, so that
    // message stops after the colon. Colours are numbered from 0: five numbers for two colours of
    // three leave colour 1 incomplete.
    const char* message;
  } cases[] = {
      {"noise end", "The noiseMap block has no size command: give the texture's edge in texels"},
      {"noise size end", "Incomplete size command for noiseMap"},
      {"noise size 4 tablesize end", "Incomplete tablesize command for noiseMap"},
      {"noise size 4 seed x end", "Incomplete seed command for noiseMap"},
      {"noise size 4 startperiod end", "Incomplete noisemap 'startperiod' command for noiseMap"},
      {"noise size 4 period end", "Incomplete noisemap 'startperiod' command for noiseMap"},
      {"noise size 4 octaves end", "Incomplete octaves command in noiseMap"},
      {"noise size 4 lacunarity end", "Incomplete lacunarity command in noiseMap"},
      {"noise size 4 gain end", "Incomplete gain command in noiseMap"},
      {"noise size 4 startamplitude end", "Incomplete startAmplitude command in noiseMap"},
      {"noise size 4 blend add end", "Unrecognized noiseMap shader command: blend"},
      {"noise size 300 end", "The noiseMap size 300 is above the largest, 256"},
      {"noise2d size 5000 end", "The noiseMap size 5000 is above the largest, 4096"},
      // Sizes are whole numbers from 1 on, reported as written.
      {"noise2d size 0 end", "The noiseMap size 0 is below the smallest, 1"},
      {"noise2d size -1 end", "The noiseMap size -1 is below the smallest, 1"},
      {"noisemapderiv size 0.5 end", "The NoiseMapDeriv size 0.5 is below the smallest, 1"},
      {"noise2d size 2.5 end", "The noiseMap size 2.5 is not a whole number"},
      {"noise size 1e30 end", "The noiseMap size 1e30 is above the largest, 256"},
      {"noise size 2147483648 end", "The noiseMap size 2147483648 is above the largest, 256"},
      {"noise size -1E30 end", "The noiseMap size -1E30 is below the smallest, 1"},
      {"noise size 4 tablesize 0 end", "The noiseMap table size 0 is outside 1 to 4096"},
      {"noise size 4 tablesize 5000 end", "The noiseMap table size 5000 is outside 1 to 4096"},
      {"noise size 4", "Unrecognized noiseMap shader command: "},
      {"noisemapderiv end", "The NoiseMapDeriv block has no size command: give the texture's edge in texels"},
      {"noisemapderiv size end", "Incomplete size command for NoiseMapDeriv"},
      {"noisemapderiv size 4 tablesize end", "Incomplete tablesize command for NoiseMapDeriv"},
      {"noisemapderiv size 4 seed end", "Incomplete seed command for NoiseMapDeriv"},
      {"noisemapderiv size 4 octaves end", "Incomplete octaves command in NoiseMapDeriv"},
      {"noisemapderiv size 4 lacunarity end", "Incomplete lacunarity command in NoiseMapDeriv"},
      {"noisemapderiv size 4 gain end", "Incomplete gain command in NoiseMapDeriv"},
      {"noisemapderiv size 4 startamplitude end", "Incomplete startAmplitude command in NoiseMapDeriv"},
      {"noisemapderiv size 4 period end", "Incomplete noisemap 'startperiod' command for NoiseMapDeriv"},
      {"noisebumpmap size 4 texture a.bmp end", "Unrecognized NoiseMapDeriv shader command: texture"},
      {"colormap size end", "Incomplete size command for colorMap"},
      {"colormap size 8192 end", "The colorMap size 8192 is above the largest, 4096"},
      {"colormap colors end", "Colors command in colorMap shader must be followed by a color count\n"},
      {"colormap colors -1 3 end", "The colorMap color count -1 is outside 0 to 4096"},
      {"colormap colors 2 end", "The number of colors in the colorMap must be followed by a number of components\n"},
      {"colormap colors 1 5 1 1 1 1 1 end", "A colorMap color has 1 to 4 components (red, green, blue, alpha), not 5"},
      {"colormap colors 1 0 end", "A colorMap color has 1 to 4 components (red, green, blue, alpha), not 0"},
      {"colormap colors 2 3 1 0 0 0 1 end", "Incomplete color data for color 1 of the colorMap: 3 numbers expected"},
      {"colormap octaves 3 end", "Unrecognized colorMap shader command: octaves"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    // Passing &error makes the message acceptable to read, which would otherwise fail the test.
    std::unique_ptr<shader> made = read(c.text, &error);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
