/*
 * Draws a small picture whose content is known pixel by pixel, reads it back as colour or as
 * depth, and compares the bytes in memory or in saved files. The fixture paints the colours before
 * each test; the depth tests clear the depth buffer themselves. Buffers are longer than the
 * picture and prefilled, so comparing them whole also reveals writes past its end. Reading blue
 * first or red first has to give identical results throughout.
 */
#include "render/FrameCapture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imagefile/image.h"
#include "platform/HeadlessGLContext.h"
#include "support/TestSupport.h"

namespace {

// A 5 x 3 picture (odd width, so rows are not multiples of 8 bytes) whose pixels all
// differ: column x, row y has red 40x + 1, green 60y + 2, blue 7x + 11y + 3.
class FrameCaptureTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running without a context. Clearing through a
  // one-pixel scissor box sets each pixel exactly, with no geometry or rasterisation rules
  // involved.
  void SetUp() override {
    ASSERT_TRUE(context.create(width, height)) << "needs an X display with GLX (run under scripts/with-display.sh)";
    glEnable(GL_SCISSOR_TEST);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        glScissor(x, y, 1, 1);
        // The largest values are red 161, green 122 and blue 53, so they all fit a byte, and
        // dividing by 255 makes an 8-bit channel store the very number.
        glClearColor((40 * x + 1) / 255.0f, (60 * y + 2) / 255.0f, (7 * x + 11 * y + 3) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
      }
    }
    // Left on, the last box would confine the tests' later depth clears to the single pixel (4,
    // 2).
    glDisable(GL_SCISSOR_TEST);
  }

  // Room for the picture and a guard band after it that must stay untouched.
  std::vector<unsigned char> buffer() const { return std::vector<unsigned char>(width * height * 4 + 64, 0xEE); }

  static constexpr int width = 5;
  static constexpr int height = 3;
  platform::HeadlessGLContext context;
};

TEST_F(FrameCaptureTest, ColourIsBlueFirstWithTheBottomRowFirst) {
  auto pixels = buffer();
  readColourPixels(pixels.data(), width, height, true);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Row 0 is OpenGL's bottom row. Pixel (2, 1) starts at byte 28 and holds blue 28, green 62,
      // red 81.
      const unsigned char* p = &pixels[(y * width + x) * 4];
      EXPECT_EQ(p[0], 7 * x + 11 * y + 3) << x << "," << y;
      EXPECT_EQ(p[1], 60 * y + 2) << x << "," << y;
      EXPECT_EQ(p[2], 40 * x + 1) << x << "," << y;
      EXPECT_EQ(p[3], 255) << x << "," << y;
    }
  }
}

TEST_F(FrameCaptureTest, RedFirstFallbackGivesTheSameBytes) {
  auto blueFirst = buffer();
  auto redFirst = buffer();
  readColourPixels(blueFirst.data(), width, height, true);
  readColourPixels(redFirst.data(), width, height, false);
  // Compares the guard bytes too, so neither way of reading may write beyond the 60 bytes of the
  // picture.
  EXPECT_EQ(blueFirst, redFirst);
}

TEST_F(FrameCaptureTest, PackingStateLeftByOthersNeitherShiftsNorOverrunsTheRows) {
  auto expected = buffer();
  readColourPixels(expected.data(), width, height, true);
  // The reference was read before these settings. Honoured, they would pad the 20-byte rows to
  // multiples of 8, space them as if 9 pixels wide and start one row late.
  glPixelStorei(GL_PACK_ALIGNMENT, 8);
  glPixelStorei(GL_PACK_ROW_LENGTH, 9);
  glPixelStorei(GL_PACK_SKIP_ROWS, 1);
  for (bool bgra : {true, false}) {
    auto pixels = buffer();
    readColourPixels(pixels.data(), width, height, bgra);
    EXPECT_EQ(pixels, expected) << "bgra " << bgra;
  }
  GLint alignment = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 8);  // given back as it was
}

TEST_F(FrameCaptureTest, DepthBecomesGreyWithOpaqueAlpha) {
  struct Case {
    double depth;
    unsigned char grey;
  };
  // The grey is depth x 255 with the fraction dropped: 0.5 gives 127.5 and so 127, 0.25 gives
  // 63.75 and so 63.
  for (Case c : {Case{1.0, 255}, Case{0.5, 127}, Case{0.0, 0}, Case{0.25, 63}}) {
    glClearDepth(c.depth);
    glClear(GL_DEPTH_BUFFER_BIT);
    auto pixels = buffer();
    readDepthPixels(pixels.data(), width, height);
    for (int i = 0; i < width * height; ++i) {
      ASSERT_EQ(pixels[i * 4], c.grey) << "depth " << c.depth;
      ASSERT_EQ(pixels[i * 4 + 1], c.grey);
      ASSERT_EQ(pixels[i * 4 + 2], c.grey);
      ASSERT_EQ(pixels[i * 4 + 3], 255);
    }
    // Byte 60 is the first of the guard band.
    EXPECT_EQ(pixels[width * height * 4], 0xEE);
  }
}

TEST_F(FrameCaptureTest, SavedFilesAreTheSameWithAndWithoutBlueFirstReading) {
  testsupport::TempDir dir;
  for (const char* name : {"frame.tga", "frame.bmp"}) {
    saveColourImage(dir.file(std::string("bgra-") + name).c_str(), width, height, true);
    saveColourImage(dir.file(std::string("rgba-") + name).c_str(), width, height, false);
    std::string blueFirst = testsupport::readFile(dir.file(std::string("bgra-") + name));
    // Without this check two empty results would pass as equal.
    ASSERT_FALSE(blueFirst.empty()) << name;
    EXPECT_EQ(blueFirst, testsupport::readFile(dir.file(std::string("rgba-") + name))) << name;
  }
  // The TGA keeps the captured bytes as they are: bottom row first, blue first, with alpha.
  std::string tga = testsupport::readFile(dir.file("bgra-frame.tga"));
  // An 18-byte header and 5 x 3 x 4 = 60 bytes of pixels, with nothing after them.
  ASSERT_EQ(tga.size(), 18u + width * height * 4);
  // Byte 16 of a TGA header is the number of bits per pixel.
  EXPECT_EQ(static_cast<unsigned char>(tga[16]), 32);
  const unsigned char* first = reinterpret_cast<const unsigned char*>(tga.data() + 18);
  EXPECT_EQ(first[0], 3);    // blue of column 0, row 0
  EXPECT_EQ(first[1], 2);    // green
  EXPECT_EQ(first[2], 1);    // red
  EXPECT_EQ(first[3], 255);  // alpha
}

TEST_F(FrameCaptureTest, UnknownExtensionWritesNothing) {
  testsupport::TempDir dir;
  saveColourImage(dir.file("frame.gif").c_str(), width, height, true);
  // The call's result is not looked at here, so the absent file is the evidence.
  EXPECT_FALSE(std::filesystem::exists(dir.file("frame.gif")));
}

// The depth picture is written in the format its name asks for, so the program's own
// reader takes it back.
TEST_F(FrameCaptureTest, DepthPictureIsGreyInTheFormatItsNameAsksFor) {
  testsupport::TempDir dir;
  // The farthest depth becomes pure white, a flat colour that can be compared exactly even after
  // JPEG's lossy coding.
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  const std::pair<const char*, std::string> formats[] = {{"depth.bmp", "BM"},
                                                         {"depth.tga", std::string("\0\0\2", 3)},
                                                         {"depth.png", "\x89PNG"},
                                                         {"depth.jpg", "\xFF\xD8"}};
  for (const auto& [fileName, start] : formats) {
    std::string name = dir.file(fileName);
    // Returns 1 when the file was written and 0 for an extension it does not know, as the last
    // lines of the test check.
    EXPECT_EQ(saveDepthImageFile(name.c_str(), width, height), 1) << fileName;
    EXPECT_EQ(testsupport::readFile(name).substr(0, start.size()), start) << fileName;
    image picture;
    ASSERT_EQ(picture.read(name.c_str()), 1) << fileName;
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(picture.getPixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << fileName << x << "," << y;
  }
  EXPECT_EQ(saveDepthImageFile(dir.file("depth.gif").c_str(), width, height), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("depth.gif")));
}

}  // namespace
