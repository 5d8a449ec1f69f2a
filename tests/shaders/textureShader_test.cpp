// The texture shader in a real (off-screen) GL context: loading images into textures,
// the texture environment and matrix, drawing and generated coordinates. Image files
// are written into a temporary working directory, where texture names are resolved.
// Run under scripts/with-display.sh.
#include "shaders/textureShader.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imagefile/image.h"
#include "language/tokenReader.h"
#include "platform/HeadlessGLContext.h"
#include "render/scene.h"
#include "render/sceneShadingContext.h"
#include "shaders/createShader.h"
#include "shaders/namedTextures.h"
#include "shaders/summedAreaMap.h"
#include "shaders/textureAnisotropy.h"
#include "shapes/shape.h"
#include "shapes/shapeFactory.h"
#include "shapes/shapeRegistry.h"
#include "support/ErrorCapture.h"
#include "support/TestSupport.h"

namespace {

using ts = textureShader;
using rgba = std::array<int, 4>;

constexpr int size = 32;

// What a texture gets when nothing is chosen: the driver's largest, or plain filtering
// on a software renderer (where any higher level makes a textured picture many times
// slower).
float defaultAnisotropy() {
  float largest = 1;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const bool software = renderer && (std::string(renderer).find("llvmpipe") != std::string::npos ||
                                     std::string(renderer).find("softpipe") != std::string::npos ||
                                     std::string(renderer).find("swrast") != std::string::npos);
  return software ? 1.0f : largest;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class TextureShader : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.create(size, size)) << "needs an X display (run under scripts/with-display.sh)";
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    namedTextures::clear();
    installSceneShadingContext();  // the shapes' bounding boxes and the scene's camera
    glViewport(0, 0, size, size);
  }
  void TearDown() override {
    deleteAllShapes();
    namedTextures::clear();
    std::filesystem::current_path(previous);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // Writes a width x height picture whose pixel (x, y) is colour(x, y) as 0xAARRGGBB.
  static void writeImage(const std::string& name, int width, int height,
                         const std::function<std::uint32_t(int, int)>& colour) {
    image picture(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) picture.setPixel(x, y, colour(x, y));
    ASSERT_EQ(picture.write(name.c_str()), 1) << name;
  }
  static void writeFlat(const std::string& name, int width, int height, std::uint32_t colour) {
    writeImage(name, width, height, [=](int, int) { return colour; });
  }

  // A texture shader read from "texture <block>"; what reading printed goes nowhere.
  std::unique_ptr<textureShader> make(const std::string& block, const char* type = "texture") {
    std::string path = dir.write("block.vsc", std::string(type) + " " + block);
    tokenReader reader;
    EXPECT_TRUE(reader.open(path.c_str()));
    shader* made = nullptr;
    EXPECT_EQ(testsupport::errorOf([&] { made = createShader(reader); }), "") << block;
    return std::unique_ptr<textureShader>(dynamic_cast<textureShader*>(made));
  }

  // begin and end around fn, with what they printed; fn sees the texture bound.
  std::string drawWith(textureShader& t, const std::function<void()>& fn = {}) {
    return testsupport::captureStdout([&] {
      t.begin();
      if (fn) fn();
      t.end();
    });
  }

  static void levelSize(GLenum face, int level, int& width, int& height) {
    glGetTexLevelParameteriv(face, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(face, level, GL_TEXTURE_HEIGHT, &height);
  }

  // Texel (x, y) of a level of the bound texture as red, green, blue, alpha.
  static rgba texel(GLenum face, int level, int x, int y) {
    int width, height;
    levelSize(face, level, width, height);
    std::vector<unsigned char> texels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(face, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const unsigned char* p = texels.data() + 4 * (static_cast<std::size_t>(y) * width + x);
    return {p[0], p[1], p[2], p[3]};
  }

  static rgba pixel(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }

  platform::HeadlessGLContext context;
  testsupport::TempDir dir;
  std::filesystem::path previous;
};

TEST_F(TextureShader, ImagesAreScaledToPowersOfTwoAndMipMapped) {
  writeFlat("odd.bmp", 100, 60, 0xFF336699);
  writeFlat("square.bmp", 256, 256, 0xFF336699);
  struct {
    const char* file;
    int width, height, levels;
  } cases[] = {{"odd.bmp", 128, 64, 8}, {"square.bmp", 256, 256, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto t = make(std::string("texture ") + c.file + " end");
    std::string printed = drawWith(*t, [&] {
      int w, h;
      levelSize(GL_TEXTURE_2D, 0, w, h);
      EXPECT_EQ(w, c.width);
      EXPECT_EQ(h, c.height);
      levelSize(GL_TEXTURE_2D, c.levels - 1, w, h);  // mip-maps down to 1 x 1
      EXPECT_EQ(w, 1);
      EXPECT_EQ(h, 1);
      EXPECT_EQ(texel(GL_TEXTURE_2D, 0, c.width - 1, c.height - 1), (rgba{0x33, 0x66, 0x99, 255}));
    });
    EXPECT_EQ(t->target, static_cast<GLenum>(GL_TEXTURE_2D));
    EXPECT_NE(t->textureObject, 0u);
    EXPECT_EQ(count(printed, "loaded in "), 1) << printed;
  }
}

TEST_F(TextureShader, EveryImageFormatLoadsWithRowZeroAsRowZero) {
  // Row 0 (the bottom row of the picture) is red, the others blue.
  for (const char* name : {"row.bmp", "row.tga", "row.png", "row.jpg"}) {
    SCOPED_TRACE(name);
    writeImage(name, 16, 16, [](int, int y) { return y < 4 ? 0xFFFF0000u : 0xFF0000FFu; });
    auto t = make(std::string("texture ") + name + " end");
    drawWith(*t, [] {
      rgba bottom = texel(GL_TEXTURE_2D, 0, 8, 0), top = texel(GL_TEXTURE_2D, 0, 8, 15);
      EXPECT_GT(bottom[0], 200);  // JPEG is only close
      EXPECT_LT(bottom[2], 60);
      EXPECT_LT(top[0], 60);
      EXPECT_GT(top[2], 200);
    });
  }
}

TEST_F(TextureShader, ExplicitMipMapLevelsComeFromSlotsOneOn) {
  writeFlat("level0.bmp", 8, 8, 0xFFFF0000);
  writeFlat("level1.tga", 4, 4, 0xFF00FF00);
  writeFlat("level2.png", 2, 2, 0xFF0000FF);
  auto t = make("texture level0.bmp texture level1.tga 1 texture level2.png 2 minfilter trilinear end");
  std::string printed = drawWith(*t, [] {
    int w, h;
    const rgba colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int level = 0; level < 3; ++level) {
      levelSize(GL_TEXTURE_2D, level, w, h);
      EXPECT_EQ(w, 8 >> level);
      EXPECT_EQ(texel(GL_TEXTURE_2D, level, 0, 0), colours[level]) << level;
    }
    levelSize(GL_TEXTURE_2D, 3, w, h);
    EXPECT_EQ(w, 0);  // no mip-maps built below the levels given
    GLint maxLevel = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    EXPECT_EQ(maxLevel, 2);
  });
  EXPECT_EQ(count(printed, "loaded in "), 3) << printed;

  // The levels given are what a mip-mapping filter draws with: the texture is complete.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT);
  t->begin();
  glDisable(GL_LIGHTING);
  glColor3f(1, 1, 1);
  // A quad that shows 8 x 8 texels on 2 x 2 pixels reads level 2, the blue one.
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(-1 + 4.0f / size, -1);
  glTexCoord2f(1, 1);
  glVertex2f(-1 + 4.0f / size, -1 + 4.0f / size);
  glTexCoord2f(0, 1);
  glVertex2f(-1, -1 + 4.0f / size);
  glEnd();
  t->end();
  rgba drawn = pixel(0, 0);
  EXPECT_LT(drawn[0], 40);
  EXPECT_GT(drawn[2], 200);
}

TEST_F(TextureShader, TheImageCountStopsAtTheFirstEmptySlot) {
  writeFlat("base.bmp", 8, 8, 0xFFFFFFFF);
  // Slot 3 names a file that is not there; with slots 1 and 2 empty it is never read.
  auto t = make("texture base.bmp texture missing.bmp 3 end");
  EXPECT_EQ(t->imageCount(), 1);
  std::string printed = drawWith(*t, [] {
    int w, h;
    levelSize(GL_TEXTURE_2D, 3, w, h);
    EXPECT_EQ(w, 1);  // one image: mip-maps built
  });
  EXPECT_EQ(count(printed, "loaded in "), 1) << printed;
}

TEST_F(TextureShader, TheBoxShapeMakesACubeMapFromSixFiles) {
  const std::uint32_t colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
  std::string block = "shape box entity reflection";
  for (int face = 0; face < 6; ++face) {
    std::string name = "face" + std::to_string(face) + ".bmp";
    writeFlat(name, 4, 4, colours[face]);
    block += " texture " + name + " " + std::to_string(face);
  }
  auto t = make(block + " end");
  std::string printed = drawWith(*t, [&] {
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S) && glIsEnabled(GL_TEXTURE_GEN_T) && glIsEnabled(GL_TEXTURE_GEN_R));
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_REFLECTION_MAP);
    for (int face = 0; face < 6; ++face) {
      rgba expected = {static_cast<int>(colours[face] >> 16 & 0xFF), static_cast<int>(colours[face] >> 8 & 0xFF),
                       static_cast<int>(colours[face] & 0xFF), 255};
      EXPECT_EQ(texel(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, 1, 1), expected) << face;
      int w, h;
      levelSize(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 2, w, h);
      EXPECT_EQ(w, 1) << face;
    }
  });
  EXPECT_EQ(t->target, static_cast<GLenum>(GL_TEXTURE_CUBE_MAP));
  EXPECT_EQ(count(printed, "loaded in "), 6) << printed;
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
}

TEST_F(TextureShader, BlockSettingsReachTheTextureAndItsEnvironment) {
  writeFlat("wood.bmp", 4, 4, 0xFF808080);
  struct {
    const char* block;
    GLint envMode;
    std::array<float, 4> envColor;
    GLint magFilter, minFilter, wrapS, wrapT;
  } cases[] = {
      {"blendcolor 1 0 0 blend add", GL_ADD, {1, 0, 0, 1}, GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT},
      {"blend 8448 blendcolor 0 0.5 0 0.5",
       GL_MODULATE,
       {0, 0.5f, 0, 0.5f},
       GL_LINEAR,
       GL_LINEAR,
       GL_REPEAT,
       GL_REPEAT},
      {"blend decal magfilter nearby minfilter trilinear hwrap edge vwrap clamp",
       GL_DECAL,
       {1, 1, 1, 1},
       GL_NEAREST,
       GL_LINEAR_MIPMAP_LINEAR,
       GL_CLAMP_TO_EDGE,
       GL_CLAMP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    auto t = make(std::string("texture wood.bmp ") + c.block + " end");
    drawWith(*t, [&] {
      GLint mode = 0, value = 0;
      glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
      EXPECT_EQ(mode, c.envMode);
      float colour[4];
      glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
      for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(colour[i], c.envColor[i]);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
      EXPECT_EQ(value, c.magFilter);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
      EXPECT_EQ(value, c.minFilter);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
      EXPECT_EQ(value, c.wrapS);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
      EXPECT_EQ(value, c.wrapT);
      if (GLEW_EXT_texture_filter_anisotropic) {
        float set = 0;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &set);
        EXPECT_EQ(set, defaultAnisotropy());
      }
      EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
      EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    });
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  }
}

// The anisotropy a texture gets: the driver's largest on a card, at most the cap on a
// software renderer, unless the command line or the scene file chose a level; the command
// line wins, and a level is never above the driver's largest. A level chosen after the
// texture was made holds from its next bind on.
TEST_F(TextureShader, AnisotropyIsTheDriversLargestCappedOnSoftwareUnlessChosen) {
  if (!GLEW_EXT_texture_filter_anisotropic) GTEST_SKIP() << "no anisotropic filtering here";
  float largest = 1;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
  writeFlat("wood.bmp", 8, 8, 0xFF8B5A2B);
  struct {
    float chosen, scene, expected;
  } cases[] = {
      {0, 0, defaultAnisotropy()},
      {0, 1, 1},
      {0, 2, std::min(2.0f, largest)},
      {4, 0, std::min(4.0f, largest)},
      {1, 8, 1},
      {3, 1, std::min(3.0f, largest)},
      {0, 1e9f, largest},
      {1e9f, 0, largest},
  };
  auto t = make("texture wood.bmp minfilter trilinear end");
  auto cube = make(
      "texture wood.bmp 0 texture wood.bmp 1 texture wood.bmp 2 texture wood.bmp 3 texture wood.bmp 4 "
      "texture wood.bmp 5 shape box end");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "chosen " << c.chosen << ", scene " << c.scene);
    textureAnisotropy::setChosen(c.chosen);
    textureAnisotropy::setSceneLevel(c.scene);
    for (textureShader* shader : {t.get(), cube.get()}) {
      drawWith(*shader, [&] {
        float set = 0;
        glGetTexParameterfv(shader->target, GL_TEXTURE_MAX_ANISOTROPY_EXT, &set);
        EXPECT_EQ(set, c.expected);
      });
    }
  }
  textureAnisotropy::setChosen(0);
  textureAnisotropy::setSceneLevel(0);
}

TEST(TextureAnisotropy, SoftwareRenderersAreKnownByName) {
  const std::pair<const char*, bool> cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer (swrast)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& [name, software] : cases)
    EXPECT_EQ(textureAnisotropy::softwareRenderer(name), software) << (name ? name : "(null)");
}

TEST_F(TextureShader, TheColourAdjustmentAddsMultipliesAndStaysInAByte) {
  // Red 100, 250 and 0 in three columns; green 40, blue 200.
  writeImage("ramp.bmp", 4, 1, [](int x, int) {
    return 0xFF0028C8u | static_cast<std::uint32_t>(x == 0 ? 100 : x == 1 ? 250 : 0) << 16;
  });
  struct {
    const char* block;
    rgba column0, column1, column2;
  } cases[] = {
      // (100 + 25.5) -> 125; 250 + 25.5 is capped at 255.
      {"constcolor 0.1 0 0", {125, 40, 200, 255}, {255, 40, 200, 255}, {25, 40, 200, 255}},
      {"filtercolor 0.5 1 2", {50, 40, 255, 255}, {125, 40, 255, 255}, {0, 40, 255, 255}},
      {"constcolor 0.1 0 0 filtercolor 0.5 1 1", {62, 40, 200, 255}, {137, 40, 200, 255}, {12, 40, 200, 255}},
      // Below 0 is 0.
      {"constcolor -0.5 -1 0", {0, 0, 200, 255}, {122, 0, 200, 255}, {0, 0, 200, 255}},
      {"filtercolor -1 1 1", {0, 40, 200, 255}, {0, 40, 200, 255}, {0, 40, 200, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    auto t = make(std::string("texture ramp.bmp ") + c.block + " end");
    drawWith(*t, [&] {
      EXPECT_EQ(texel(GL_TEXTURE_2D, 0, 0, 0), c.column0);
      EXPECT_EQ(texel(GL_TEXTURE_2D, 0, 1, 0), c.column1);
      EXPECT_EQ(texel(GL_TEXTURE_2D, 0, 2, 0), c.column2);
    });
  }
}

TEST_F(TextureShader, TransformsMakeTheTextureMatrix) {
  auto textureMatrix = [] {
    std::array<float, 16> m{};
    glGetFloatv(GL_TEXTURE_MATRIX, m.data());
    return m;
  };
  auto t = make("transform translate 0.5 0 0 transform rotate 0 0 90 end");
  ASSERT_EQ(t->transforms.count(), 4);
  drawWith(*t, [&] {
    matrix expected;
    expected.setTranslate(0.5f, 0, 0);
    matrix step;
    step.setRotateZ(90);
    expected *= step;
    std::array<float, 16> m = textureMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected.data()[i], 1e-6) << i;
    // The translation shifts the texture by half its width: s = 0 reads at 0.5.
    EXPECT_FLOAT_EQ(m[12], 0.5f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
  });
  std::array<float, 16> after = textureMatrix();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
}

TEST_F(TextureShader, FollowViewTurnsEyeDirectionsIntoWorldDirections) {
  std::unique_ptr<scene> made;
  testsupport::captureStdout([&] { made = std::make_unique<scene>(); });  // it looks for its GLSL files
  scene& viewed = *made;
  viewed.camera = vector4(5, 0, 0, 1);
  viewed.interest = vector4(0, 0, 0, 1);
  viewed.up = vector4(0.3f, 1, 0, 0);  // not perpendicular to the view: made so
  auto t = make("transform followview end");
  t->setScene(&viewed);
  matrix rotation = t->cameraRotation();
  // The eye looks down its -z axis, which is the world's -x here; eye +y is world +y.
  vector4 forward = rotation.transformVector(vector4(0, 0, -1, 0));
  vector4 up = rotation.transformVector(vector4(0, 1, 0, 0));
  vector4 right = rotation.transformVector(vector4(1, 0, 0, 0));
  EXPECT_NEAR(forward.x, -1, 1e-6);
  EXPECT_NEAR(up.y, 1, 1e-6);
  EXPECT_NEAR(right.z, -1, 1e-6);
  drawWith(*t, [&] {
    std::array<float, 16> m{};
    glGetFloatv(GL_TEXTURE_MATRIX, m.data());
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], rotation.data()[i], 1e-6) << i;
  });
}

TEST_F(TextureShader, ASecondDrawBindsTheTextureWithoutReadingAFile) {
  writeFlat("once.bmp", 8, 8, 0xFF00FF00);
  auto t = make("texture once.bmp end");
  EXPECT_EQ(count(drawWith(*t), "loaded in "), 1);
  GLuint made = t->textureObject;
  std::filesystem::remove("once.bmp");
  std::string printed = drawWith(*t, [&] {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), made);
  });
  EXPECT_EQ(printed, "");
  EXPECT_EQ(t->textureObject, made);
  EXPECT_EQ(t->textureId(), made);
  t.reset();
  EXPECT_FALSE(glIsTexture(made));  // the destructor deletes it
}

TEST_F(TextureShader, ABlockWithoutAFileMakesNoTexture) {
  auto t = make("blend add end");
  drawWith(*t, [] {
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
  });
  EXPECT_EQ(t->textureObject, 0u);
  EXPECT_EQ(t->target, static_cast<GLenum>(GL_TEXTURE_2D));
}

TEST_F(TextureShader, ASummedAreaMapMakesNoTextureAndEnablesNone) {
  writeFlat("wood.bmp", 4, 4, 0xFF808080);
  auto t = make("texture wood.bmp end", "summedareamap");
  std::string printed = drawWith(*t, [] {
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  });
  EXPECT_EQ(printed, "");
  EXPECT_EQ(t->textureObject, 0u);
  EXPECT_EQ(t->target, 0u);
}

// File names keep their capitals: a texture, its mip-map levels and a cube map's faces
// are read from the files the block names, not from lower-cased names.
TEST_F(TextureShader, FileNamesAreUsedAsWritten) {
  std::filesystem::create_directory("Pics");
  writeFlat("Pics/Sky.BMP", 8, 8, 0xFF336699);
  writeFlat("Level1.Tga", 4, 4, 0xFF336699);
  std::string cube = "shape box";
  for (int face = 0; face < 6; ++face) {
    std::string name = "Pics/Face" + std::string(1, static_cast<char>('A' + face)) + ".Png";
    writeFlat(name, 4, 4, 0xFF336699);
    cube += " texture " + name + " " + std::to_string(face);
  }
  struct {
    std::string block;
    int loaded;
  } cases[] = {{"texture Pics/Sky.BMP", 1}, {"texture Pics/Sky.BMP texture Level1.Tga 1", 2}, {cube, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    auto t = make(c.block + " end");
    std::string printed;
    EXPECT_EQ(testsupport::errorOf([&] { printed = drawWith(*t); }), "");
    EXPECT_EQ(count(printed, "loaded in "), c.loaded) << printed;
    EXPECT_NE(t->textureObject, 0u);
  }
}

// OpenGL draws nothing of a cube map whose faces are not square or not of one size, and
// says nothing: such a face is refused by name when the map is loaded. Sizes are those
// of the texture (powers of two), as with mip-map levels.
TEST_F(TextureShader, CubeMapFacesMustBeSquareAndOfOneSize) {
  writeFlat("square.bmp", 8, 8, 0xFFFFFFFF);
  writeFlat("wide.bmp", 16, 8, 0xFFFFFFFF);
  writeFlat("small.bmp", 4, 4, 0xFFFFFFFF);
  writeFlat("odd.bmp", 100, 120, 0xFFFFFFFF);  // 128 x 128 as a texture
  writeFlat("big.bmp", 128, 128, 0xFFFFFFFF);
  auto faces = [](const std::string& unlike, int at, const std::string& others = "square.bmp") {
    std::string block = "shape box";
    for (int face = 0; face < 6; ++face)
      block += " texture " + (face == at ? unlike : others) + " " + std::to_string(face);
    return block;
  };
  struct {
    std::string block;
    std::string message;  // "" for a cube map that loads
  } cases[] = {
      {faces("wide.bmp", 0),
       "Cube map face +x (slot 0), wide.bmp, is 16 x 8 as a texture: the faces of a cube map "
       "must be square"},
      {faces("wide.bmp", 4),
       "Cube map face +z (slot 4), wide.bmp, is 16 x 8 as a texture: the faces of a cube map "
       "must be square"},
      {faces("small.bmp", 3),
       "Cube map face -y (slot 3), small.bmp, is 4 x 4 as a texture but face +x is 8 x 8: "
       "the faces of a cube map must all be the same size"},
      {faces("big.bmp", 0),
       "Cube map face -x (slot 1), square.bmp, is 8 x 8 as a texture but face +x is 128 x 128: "
       "the faces of a cube map must all be the same size"},
      {faces("odd.bmp", 2, "big.bmp"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    auto t = make(c.block + " end");
    std::string message = testsupport::errorOf([&] { t->begin(); });
    EXPECT_EQ(message.substr(message.empty() ? 0 : message.rfind('\n') + 1), c.message);
    t->end();
  }
}

TEST_F(TextureShader, LoadingFailuresNameTheirFile) {
  writeFlat("good.bmp", 8, 8, 0xFFFFFFFF);
  writeFlat("half.bmp", 4, 4, 0xFFFFFFFF);
  writeFlat("same.bmp", 8, 8, 0xFFFFFFFF);
  writeFlat("wide.bmp", 100, 60, 0xFFFFFFFF);
  writeFlat("narrow.bmp", 40, 30, 0xFFFFFFFF);
  struct {
    const char* block;
    const char* message;
  } cases[] = {
      {"texture picture.gif", "Couldn't read texture picture.gif"},
      // The file of the slot that failed, not slot 0's.
      {"texture good.bmp texture level1.xyz 1", "Couldn't read texture level1.xyz"},
      {"texture good.bmp texture same.bmp 1",
       "Mip-map level 1, same.bmp, is 8 x 8 as a texture but level 0 is 8 x 8: each level must be half the size of "
       "the one before"},
      {"texture good.bmp texture half.bmp 1 texture half.bmp 2",
       "Mip-map level 2, half.bmp, is 4 x 4 as a texture but level 1 is 4 x 4: each level must be half the size of "
       "the one before"},
      // Sizes are compared once scaled to powers of two: 100 x 60 is 128 x 64, 40 x 30 is 64 x 32.
      {"texture wide.bmp texture narrow.bmp 1 texture same.bmp 2",
       "Mip-map level 2, same.bmp, is 8 x 8 as a texture but level 1 is 64 x 32: each level must be half the size "
       "of the one before"},
      {"texture good.bmp texture narrow.bmp 1",
       "Mip-map level 1, narrow.bmp, is 64 x 32 as a texture but level 0 is 8 x 8: each level must be half the size "
       "of the one before"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    auto t = make(std::string(c.block) + " end");
    std::string message = testsupport::errorOf([&] { t->begin(); });
    // The levels read before the failure printed their lines first.
    EXPECT_EQ(message.substr(message.rfind('\n') + 1), c.message);
    t->end();
  }
}

// Texture coordinates as OpenGL received them, read back in feedback mode: for each
// polygon vertex its (s, t, r).
std::vector<std::array<float, 3>> feedbackTexCoords(const std::function<void()>& draw) {
  std::vector<GLfloat> buffer(4096);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  int values = glRenderMode(GL_RENDER);
  std::vector<std::array<float, 3>> coords;
  for (int i = 0; i < values;) {
    if (buffer[i] != GL_POLYGON_TOKEN) break;
    int n = static_cast<int>(buffer[i + 1]);
    i += 2;
    for (int v = 0; v < n; ++v, i += 11) coords.push_back({buffer[i + 7], buffer[i + 8], buffer[i + 9]});
  }
  return coords;
}

TEST_F(TextureShader, CylinderCoordinatesKeepAPolygonOffTheSeam) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_CULL_FACE);
  auto t = make("entity normal shape cylinder end");
  // Normals whose angles about z are 0.9, 0.95 and 0.05 turns.
  auto around = [](float turns) { return vector4(std::cos(turns * 6.2831855f), std::sin(turns * 6.2831855f), 0, 0); };
  const vector4 corners[3] = {vector4(0, 0, 0, 1), vector4(0.5f, 0, 0, 1), vector4(0, 0.5f, 0, 1)};
  const vector4 normals[3] = {around(0.9f), around(0.95f), around(0.05f)};
  const vector4 stored[3];
  std::vector<std::array<float, 3>> drawn;
  drawWith(*t, [&] {
    drawn = feedbackTexCoords([&] {
      t->drawPolygon(3, corners, normals, vector4(0, 0, 1, 0), stored);
      t->drawPolygon(3, corners, normals, vector4(0, 0, 1, 0), stored);  // the seam is per polygon
    });
  });
  ASSERT_EQ(drawn.size(), 6u);
  // Feedback may list a polygon's vertices from another first one.
  std::vector<float> s;
  for (const auto& coordinate : drawn) s.push_back(coordinate[0]);
  std::sort(s.begin(), s.begin() + 3);
  std::sort(s.begin() + 3, s.end());
  const float expected[3] = {0.9f, 0.95f, 1.05f};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(s[i], expected[i % 3], 1e-5) << i;
    EXPECT_NEAR(drawn[i][1], 0.5f, 1e-6) << i;  // no height without an owner: the middle
  }
}

TEST_F(TextureShader, GeneratedCoordinatesByEntityAndProjection) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_CULL_FACE);
  // A 2 x 2 x 2 cube around the origin owns the shaders, for the bounding box.
  tokenReader reader;
  std::string path = dir.write("cube.vsc", "sphere ball radius 1 end");
  ASSERT_TRUE(reader.open(path.c_str()));
  shape* owner = createShape(reader, nullptr);
  ASSERT_NE(owner, nullptr);
  vector4 lo, hi;
  owner->bounds(lo, hi);
  ASSERT_FLOAT_EQ(hi.x, 1);

  const vector4 corner(0.5f, -0.5f, 0.25f, 1), up(0, 0, 1, 0), stored(0.3f, 0.7f, 0, 0);
  struct {
    const char* block;
    float s, t;
  } cases[] = {
      {"entity uv", 0.3f, 0.7f},
      // (v - min) / (max - min + 0.01) on x and y.
      {"entity position", 1.5f / 2.01f, 0.5f / 2.01f},
      {"entity position mapaxis 0", 0.5f / 2.01f, 1.25f / 2.01f},  // the axis is x: s from y, t from z
      {"entity normal", 0.5f, 0.5f},
      {"entity centroid", 0.75f, 0.25f},
      {"entity normal shape sphere", 0, 1},  // straight up: the pole, s from the last polygon
      {"entity centroid shape sphere", 0.875f, 1 - std::acos(0.25f / std::sqrt(0.5625f)) / 3.1415927f},
      {"entity centroid shape cylinder", 0.875f, (0.25f + 1) * 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    auto t = make(std::string(c.block) + " end");
    t->setOwner(owner);
    float s = -9, tt = -9, r = -9;
    t->resetSeam();
    t->computeTexCoord(corner, up, stored, s, tt, r);
    if (std::string(c.block) != "entity normal shape sphere") {
      EXPECT_NEAR(s, c.s, 1e-5);
    }
    EXPECT_NEAR(tt, c.t, 1e-5);
  }

  // A mesh drawn through drawTriangles gets generated coordinates when the entity asks
  // for them, and the stored ones with uv.
  vertexRecord records[3] = {};
  const vector4 positions[3] = {vector4(-0.5f, -0.5f, 0, 1), vector4(0.5f, -0.5f, 0, 1), vector4(0, 0.5f, 0, 1)};
  for (int i = 0; i < 3; ++i) {
    records[i].position = positions[i];
    records[i].normal = up;
    records[i].texCoord = vector4(0.1f * i, 0.2f, 0, 0);
  }
  const int indices[3] = {0, 1, 2};
  const vector4 faceNormal[1] = {up};
  for (const char* block : {"entity uv end", "entity position end"}) {
    SCOPED_TRACE(block);
    auto t = make(block);
    t->setOwner(owner);
    std::vector<std::array<float, 3>> drawn;
    drawWith(*t,
             [&] { drawn = feedbackTexCoords([&] { t->drawTriangles(3, 1, records, 0, indices, 0, faceNormal); }); });
    ASSERT_EQ(drawn.size(), 3u);
    std::vector<float> s, expected;
    for (int i = 0; i < 3; ++i) {
      s.push_back(drawn[i][0]);
      expected.push_back(t->entity == ts::uvEntity ? 0.1f * i : (positions[i].x + 1) / 2.01f);
    }
    std::sort(s.begin(), s.end());
    std::sort(expected.begin(), expected.end());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(s[i], expected[i], 1e-5) << i;
  }
}

TEST_F(TextureShader, ANamedTextureIsSharedAndFreedOnce) {
  writeFlat("wood.bmp", 8, 8, 0xFF996633);
  std::string path = dir.write("shapes.vsc",
                               "sphere first shader texture name wood texture wood.bmp end end\n"
                               "sphere second shader namedtexture Wood end\n");
  tokenReader reader;
  ASSERT_TRUE(reader.open(path.c_str()));
  shape* first = createShape(reader, nullptr);
  shape* second = createShape(reader, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto* shared = dynamic_cast<textureShader*>(first->ownShader);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(second->ownShader, shared);
  EXPECT_EQ(shared->getOwner(), second);  // the shape read last
  EXPECT_EQ(first->ownedShaders.size(), 1u);
  EXPECT_TRUE(second->ownedShaders.empty());
  // Both shapes draw with the one texture object.
  std::string printed = testsupport::captureStdout([&] {
    first->draw();
    second->draw();
  });
  EXPECT_EQ(count(printed, "loaded in "), 1);
  GLuint texture = shared->textureObject;
  EXPECT_TRUE(glIsTexture(texture));
  deleteAllShapes();  // under ASan a second free would show here
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_EQ(findNamedTexture("wood"), nullptr);
}

}  // namespace
