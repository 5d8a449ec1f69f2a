#pragma once

// A fixture for the map shaders made on the processor (light map, normal map,
// normalization cube map): an off-screen GL context, a temporary working directory for
// image files and block files, and a scene whose lights and camera the shaders see.
// Run under scripts/with-display.sh.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imagefile/image.h"
#include "language/tokenReader.h"
#include "render/scene.h"
#include "render/sceneShadingContext.h"
#include "shaders/createShader.h"
#include "shaders/namedTextures.h"
#include "shaders/textureShader.h"
#include "support/ErrorCapture.h"
#include "support/GLContextFixture.h"
#include "support/TestSupport.h"

namespace maptest {

using rgba = std::array<int, 4>;

constexpr int side = 32;

class MapShaderTest : public testsupport::GLContextFixture<::testing::Test, side> {
 protected:
  void SetUp() override {
    GLContextFixture::SetUp();
    if (HasFatalFailure()) return;
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    namedTextures::clear();
    installSceneShadingContext();
    testsupport::captureStdout([&] { theScene = std::make_unique<scene>(); });  // it looks for its GLSL files
    theScene->lightCount = 0;
    glViewport(0, 0, side, side);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  void TearDown() override {
    if (!previous.empty()) std::filesystem::current_path(previous);
    namedTextures::clear();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // Light j of the scene at x, y, z with a colour; the count grows to include it.
  void setLight(int j, float x, float y, float z, float red = 1, float green = 1, float blue = 1) {
    lightRecord& light = theScene->lights[j];
    light.setDefaults();
    light.position[0] = x;
    light.position[1] = y;
    light.position[2] = z;
    light.color[0] = red;
    light.color[1] = green;
    light.color[2] = blue;
    if (theScene->lightCount < j + 1) theScene->lightCount = j + 1;
  }

  // A shader read from "<type> <block>" by the factory, given the scene.
  template <typename T>
  std::unique_ptr<T> make(const char* type, const std::string& block) {
    std::string path = dir.write("block.vsc", std::string(type) + " " + block);
    tokenReader reader;
    EXPECT_TRUE(reader.open(path.c_str()));
    shader* made = nullptr;
    EXPECT_EQ(testsupport::errorOf([&] { made = createShader(reader); }), "") << block;
    auto* typed = dynamic_cast<T*>(made);
    EXPECT_NE(typed, nullptr) << type;
    if (!typed) delete made;
    if (typed) typed->setScene(theScene.get());
    return std::unique_ptr<T>(typed);
  }

  // The message "<type> <block>" ends with ("" when it reads through), the whole report in *output.
  std::string errorOf(const char* type, const std::string& block, std::string* output = nullptr) {
    std::string path = dir.write("block.vsc", std::string(type) + " " + block);
    tokenReader reader;
    EXPECT_TRUE(reader.open(path.c_str()));
    std::unique_ptr<shader> made;
    return testsupport::errorOf([&] { made.reset(createShader(reader)); }, output);
  }

  // begin, fn, end, with what they printed.
  static std::string drawWith(shader& s, const std::function<void()>& fn = {}) {
    return testsupport::captureStdout([&] {
      s.begin();
      if (fn) fn();
      s.end();
    });
  }

  // Writes a width x height picture whose pixel (x, y) is colour(x, y) as 0xAARRGGBB.
  static void writeImage(const std::string& name, int width, int height,
                         const std::function<std::uint32_t(int, int)>& colour) {
    image picture(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) picture.setPixel(x, y, colour(x, y));
    ASSERT_EQ(picture.write(name.c_str()), 1) << name;
  }

  static void levelSize(GLenum face, int level, int& width, int& height) {
    glGetTexLevelParameteriv(face, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(face, level, GL_TEXTURE_HEIGHT, &height);
  }

  // Texel (x, y) of a level of the bound texture (or cube face) as red, green, blue, alpha.
  static rgba texel(GLenum face, int level, int x, int y) {
    int width, height;
    levelSize(face, level, width, height);
    std::vector<unsigned char> texels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(face, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const unsigned char* p = texels.data() + 4 * (static_cast<std::size_t>(y) * width + x);
    return {p[0], p[1], p[2], p[3]};
  }

  // Pixel (x, y) of picture as red, green, blue, alpha.
  static rgba pixelOf(const image& picture, int x, int y) {
    std::uint32_t p = picture.getPixel(x, y);
    return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF),
            static_cast<int>(p >> 24)};
  }

  static rgba framePixel(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }

  testsupport::TempDir dir;
  std::filesystem::path previous;
  std::unique_ptr<scene> theScene;
};

}  // namespace maptest
