/*
 * Exercises a drawing window that can direct OpenGL output either to itself or to one of 100
 * numbered pBuffer slots. Creating a pBuffer also selects it, so the drawing, reading and saving
 * that follow act on it until useWindow or another selection. The tests watch this through
 * target(), the viewport, pixels read back and the count of context switches. The fixture's window
 * is never shown; the last test shows one, because repainting needs a visible window.
 */
#include "render/OpenGLWin.h"

#include <GL/glew.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "imagefile/image.h"
#include "platform/PlainWindow.h"
#include "platform/WindowSystem.h"
#include "support/ErrorCapture.h"
#include "support/TestSupport.h"

using testing::HasSubstr;
using testing::MatchesRegex;

namespace {

// Reads from whatever target is current, with y counted from the bottom. Returning an array lets a
// failed comparison print all four channels.
std::array<int, 4> readPixel(int x, int y) {
  unsigned char p[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

std::array<int, 4> viewport() {
  std::array<int, 4> v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

// Clears depth as well as colour, in the current target only, and obeys the scissor box if that
// test is enabled.
void clearTo(float red, float green, float blue) {
  glClearColor(red, green, blue, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Lets the window system deliver what the display has sent so far.
void deliverMessages() {
  // The sync has to come first, so that the loop finds the messages already waiting.
  platform::syncDisplay();
  runMessageLoop(true);
}

// A never-shown top-level drawing window, initialised, with what initialising printed.
class OpenGLWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::windowSystemAvailable()) << "needs an X display (run under scripts/with-display.sh)";
    // Creating and initialising are captured together, so output holds everything both of them
    // print.
    output = testsupport::captureStdout([&] {
      window.create(0, 0, 160, 120, false);
      window.initialize();
    });
  }

  // Each test gets a fresh fixture, and so a window with all its slots empty.
  OpenGLWin window;
  std::string output;
};

TEST_F(OpenGLWinTest, InitialisingReportsGlewAntialiasingAndCapabilities) {
  // MatchesRegex has to match the whole text, so an extra or missing line fails. [24] stands for
  // one character, 2 or 4.
  EXPECT_THAT(output, MatchesRegex("Using GLEW [0-9.]+\n"
                                   "OpenGL operating with (antialiasing at [24] samples|no antialiasing)\n"
                                   "OpenGL Version [^\n]+\n"
                                   "Shadow Maps (Not )?Supported\n"));
  EXPECT_TRUE(window.hasContext);
  // -1 stands for the window itself; pBuffer slots count from 0.
  EXPECT_EQ(window.target(), -1);
  EXPECT_EQ(window.currentWidth(), 160);
  EXPECT_EQ(window.currentHeight(), 120);
  // The default state.
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  GLint cullFace = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
  EXPECT_EQ(cullFace, GL_BACK);
}

// Shadow maps need pBuffers, depth textures and the depth comparison; this OpenGL has
// them all, and the start-up report says so.
TEST_F(OpenGLWinTest, TheShadowMapLineSaysWhetherShadowMapsWorkHere) {
  EXPECT_TRUE(shadowMapsSupported());
  EXPECT_THAT(output, HasSubstr("\nShadow Maps Supported\n"));
}

TEST(ChooseMultisampleFormat, TriesFourThenTwoSamplesThenNoneAndSaysWhichItGot) {
  struct Case {
    int offered;  // samples the driver offers: 4, 2, 0 (no multisampling) or -1 (nothing)
    std::vector<std::pair<int, int>> tries;
    std::string printed;
  };
  // With nothing on offer, the request without multisampling is made twice before giving up.
  const std::vector<std::pair<int, int>> all = {{1, 4}, {1, 2}, {0, 0}, {0, 0}};
  for (const Case& c : {Case{4, {{1, 4}}, "OpenGL operating with antialiasing at 4 samples\n"},
                        Case{2, {{1, 4}, {1, 2}}, "OpenGL operating with antialiasing at 2 samples\n"},
                        Case{0, {{1, 4}, {1, 2}, {0, 0}}, "OpenGL operating with no antialiasing\n"},
                        Case{-1, all, "Couldn't Find a suitable PixelFormat for\nColorDepth 24\n"}}) {
    std::vector<std::pair<int, int>> tries;
    std::string printed;
    testsupport::errorOf(
        [&] {
          chooseMultisampleFormat(24, [&](int sampleBuffers, int samples) {
            tries.emplace_back(sampleBuffers, samples);
            // Accepts just the offered count. With 2 on offer, {1, 4} is refused and {1, 2} taken,
            // so two tries are recorded and no more.
            return c.offered >= 0 && samples == c.offered;
          });
        },
        &printed);
    EXPECT_EQ(tries, c.tries) << "offered " << c.offered;
    EXPECT_EQ(printed, c.printed) << "offered " << c.offered;
  }
}

TEST(ChooseMultisampleFormat, TooFewColoursEndTheProgramBeforeAnyFormatIsTried) {
  // The callback counts and would accept at once, so a format tried in spite of the low colour
  // depth would show up as a count of 1.
  int tries = 0;
  std::string message =
      testsupport::errorOf([&] { chooseMultisampleFormat(8, [&](int, int) { return ++tries > 0; }); });
  EXPECT_EQ(message,
            "Cannot work with less than 16-bit color: Curent Color Depth = 8\nPlease change your graphics mode\n");
  EXPECT_EQ(tries, 0);
}

TEST_F(OpenGLWinTest, MakeCurrentSwitchesContextsOnlyWhenTheTargetChanges) {
  ASSERT_TRUE(window.createPBuffer(0, 32, 32, false));
  // Creating the pBuffer has left slot 0 current, so going back to the window is a real change and
  // costs one switch; the two makeCurrent calls add none.
  unsigned long before = platform::GLContext::switchCount();
  window.useWindow();
  window.makeCurrent();
  window.makeCurrent();
  EXPECT_EQ(platform::GLContext::switchCount(), before + 1);
  window.usePBuffer(0);
  window.makeCurrent();
  EXPECT_EQ(platform::GLContext::switchCount(), before + 2);
}

TEST_F(OpenGLWinTest, ASlotOfTheSameSizeIsReusedAndOfAnotherSizeMadeAgain) {
  ASSERT_TRUE(window.createPBuffer(0, 300, 200, false));
  EXPECT_EQ(window.target(), 0);
  EXPECT_EQ(window.currentWidth(), 300);
  EXPECT_EQ(window.currentHeight(), 200);
  // The green serves as a mark: it survives if the slot is reused and is lost if the pBuffer is
  // made again.
  clearTo(0, 1, 0);
  window.useWindow();
  // Reusing a slot selects it just as creating it does, so the target is 0 again.
  ASSERT_TRUE(window.createPBuffer(0, 300, 200, false));
  EXPECT_EQ(window.target(), 0);
  EXPECT_EQ(readPixel(150, 100), (std::array<int, 4>{0, 255, 0, 255})) << "the picture went: made again";

  // Depth textures get powers of two, and the slot reports what was made.
  ASSERT_TRUE(window.createPBuffer(1, 300, 200, true));
  // 300 is rounded up to 512 and 200 to 256.
  EXPECT_EQ(window.pBufferWidth(1), 512);
  EXPECT_EQ(window.pBufferHeight(1), 256);
  EXPECT_EQ(window.currentWidth(), 512);
  EXPECT_EQ(viewport(), (std::array<int, 4>{0, 0, 512, 256}));
  matrix recorded;
  recorded.setTranslate(1, 2, 3);
  // Takes no slot number: the matrix goes to the current target, here slot 1.
  window.setPBufferMatrix(recorded);

  unsigned long before = platform::GLContext::switchCount();
  // The request is compared with the size that was made, not with the one first asked for, so 512
  // x 256 matches.
  ASSERT_TRUE(window.createPBuffer(1, 512, 256, true));
  EXPECT_EQ(platform::GLContext::switchCount(), before) << "reusing the current slot switches nothing";
  // Asked at 300 x 200 again, the stored 512 x 256 differs: released (through the
  // window) and made again.
  ASSERT_TRUE(window.createPBuffer(1, 300, 200, true));
  // One switch to the window for the release and one to the new pBuffer.
  EXPECT_EQ(platform::GLContext::switchCount(), before + 2);
  EXPECT_EQ(window.target(), 1);
  EXPECT_EQ(window.pBufferWidth(1), 512);
  EXPECT_EQ(window.pBufferHeight(1), 256);
  // setTranslate(1, 2, 3) puts its x in element (0, 3) and its z in (2, 3).
  EXPECT_EQ(window.pBufferMatrix(1)(0, 3), 1);  // the matrix stays with the slot
  EXPECT_EQ(window.pBufferMatrix(1)(2, 3), 3);
  // Slot 0 was never given a matrix, so it has no translation.
  EXPECT_EQ(window.pBufferMatrix(0)(0, 3), 0);
}

TEST_F(OpenGLWinTest, CountIsTheFirstEmptySlot) {
  EXPECT_EQ(window.pBufferCount(), 0);
  ASSERT_TRUE(window.createPBuffer(0, 16, 16, false));
  ASSERT_TRUE(window.createPBuffer(1, 16, 16, false));
  EXPECT_EQ(window.pBufferCount(), 2);
  window.releasePBuffer(0);
  // Slot 1 is still filled, but counting stops at the empty slot 0. The count is therefore not the
  // number of pBuffers once a lower slot has been released.
  EXPECT_EQ(window.pBufferCount(), 0);
  EXPECT_EQ(window.target(), -1);  // releasing selects the window
  EXPECT_TRUE(window.hasPBuffer(1));
}

TEST_F(OpenGLWinTest, FailedOrRefusedCreationLeavesTheSlotEmptyAndTheTargetAlone) {
  // Selects slot 3, so that a refused creation that changed the target would be noticed.
  ASSERT_TRUE(window.createPBuffer(3, 16, 16, false));
  // No pixels (a shadow map of width 0): the line says why.
  for (auto [width, height] : {std::pair{0, 10}, std::pair{0, 0}, std::pair{8, -3}}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(window.createPBuffer(5, width, height, false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Couldn't create pBuffer of " + std::to_string(width) + " x " + std::to_string(height) +
                  ": a pBuffer needs at least one pixel each way\n");
  }
  testing::internal::CaptureStderr();
  EXPECT_FALSE(window.createPBuffer(5, 0, 0, true));  // not rounded up to 1 x 1
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("of 0 x 0: a pBuffer needs"));
  EXPECT_FALSE(window.hasPBuffer(5));
  EXPECT_EQ(window.target(), 3);
  // Selecting an empty slot is ignored and the target stays as it was.
  window.usePBuffer(5);
  EXPECT_EQ(window.target(), 3);

  // Wider than any driver allows: refused before the server is asked, with the reason.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(window.createPBuffer(6, 100000, 8, false));
  EXPECT_THAT(
      testing::internal::GetCapturedStderr(),
      MatchesRegex("Couldn't create pBuffer of 100000 x 8: the largest this OpenGL can draw is [0-9]+ x [0-9]+\n"));
  EXPECT_FALSE(window.hasPBuffer(6));
  // A depth map's size is rounded up to powers of two, yet refused by the size asked for.
  for (int side : {2000000000, (1 << 30) + 1}) {
    testing::internal::CaptureStderr();
    // Both sides would round up to 2147483648, one more than a 32-bit int holds. The message has
    // to name the size asked for, not a rounded one.
    EXPECT_FALSE(window.createPBuffer(6, side, side, true));
    std::string asked = std::to_string(side) + " x " + std::to_string(side);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Couldn't create pBuffer of " + asked + ":"));
  }
  int largestWidth = 0, largestHeight = 0;
  long long largestPixels = 0;
  window.largestPicture(largestWidth, largestHeight, largestPixels);
  EXPECT_GE(largestWidth, 1024);
  EXPECT_GE(largestHeight, 1024);
  // A height of 1 tests the width limit alone and keeps the number of pixels small.
  EXPECT_TRUE(window.createPBuffer(6, largestWidth, 1, false));

  testing::internal::CaptureStderr();
  // Slots run from 0 to 99. Numbers outside are refused without a message, unlike impossible
  // sizes.
  EXPECT_FALSE(window.createPBuffer(-1, 16, 16, false));
  EXPECT_FALSE(window.createPBuffer(100, 16, 16, false));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // -1 selects the window, whereas an empty slot such as 5 changes nothing.
  window.usePBuffer(-1);
  EXPECT_EQ(window.target(), -1);
}

TEST_F(OpenGLWinTest, ReleasingAllSlotsEmptiesThemAndForgetsTheirMatrices) {
  matrix moved;
  moved.setTranslate(1, 2, 3);
  for (int slot : {0, 7, 99}) {
    // The loop takes the first, a middle and the last slot, with slot 7 as a depth texture.
    ASSERT_TRUE(window.createPBuffer(slot, 8, 8, slot == 7));
    // Reaches the slot just made, because creating it has selected it.
    window.setPBufferMatrix(moved);
  }
  window.releaseAllPBuffers();
  EXPECT_EQ(window.target(), -1);
  for (int slot : {0, 7, 99}) {
    EXPECT_FALSE(window.hasPBuffer(slot)) << slot;
    // The matrix of an empty slot can still be read. Releasing all slots resets it, while making a
    // single slot again at another size keeps it.
    EXPECT_EQ(window.pBufferMatrix(slot)(0, 3), 0) << slot;
  }
  EXPECT_EQ(window.pBufferCount(), 0);
  ASSERT_TRUE(window.createPBuffer(7, 8, 8, false));  // and can be made again
}

TEST_F(OpenGLWinTest, ResizingWithAPBufferSelectedSetsTheWindowViewportAndKeepsThePBuffer) {
  ASSERT_TRUE(window.createPBuffer(0, 64, 32, false));
  // The new size is only remembered while the pBuffer is selected; its viewport stays 64 x 32
  // until useWindow applies 200 x 150 to the window.
  window.onSize(200, 150, 0);
  EXPECT_EQ(window.target(), 0);
  EXPECT_EQ(viewport(), (std::array<int, 4>{0, 0, 64, 32}));
  window.useWindow();
  EXPECT_EQ(viewport(), (std::array<int, 4>{0, 0, 200, 150}));
}

TEST_F(OpenGLWinTest, ColourIsSavedByTheNamesExtension) {
  testsupport::TempDir dir;
  ASSERT_TRUE(window.createPBuffer(0, 40, 30, false));
  // No scissor box has been set yet, so the first clear fills the picture; the box set after it
  // limits the second clear to one pixel.
  glEnable(GL_SCISSOR_TEST);
  clearTo(0.2f, 0.4f, 0.6f);
  glScissor(0, 0, 1, 1);
  clearTo(1, 0, 0);  // marks the bottom-left corner
  glDisable(GL_SCISSOR_TEST);
  for (const char* name : {"frame.png", "frame.bmp", "frame.tga"}) {
    window.saveImage(dir.file(name).c_str());
    image saved;
    ASSERT_EQ(saved.read(dir.file(name).c_str()), 1) << name;
    ASSERT_EQ(saved.width, 40) << name;
    ASSERT_EQ(saved.height, 30) << name;
    // Pixel (0, 0) is the bottom-left one in all three formats, whichever way the file orders its
    // rows.
    EXPECT_EQ(saved.getPixel(0, 0) & 0xFFFFFF, 0xFF0000u) << name;
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, or 0x33, 0x66 and 0x99.
    EXPECT_EQ(saved.getPixel(20, 15) & 0xFFFFFF, 0x336699u) << name;
  }
  EXPECT_EQ(testsupport::readFile(dir.file("frame.png")).substr(1, 3), "PNG");
  window.saveImage(dir.file("frame.gif").c_str());
  EXPECT_FALSE(std::filesystem::exists(dir.file("frame.gif")));
}

TEST_F(OpenGLWinTest, DepthIsSavedAsAGreyPictureOfTheCurrentTarget) {
  testsupport::TempDir dir;
  ASSERT_TRUE(window.createPBuffer(1, 300, 200, true));
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  std::string name = dir.file("depth.tga");
  window.saveDepthImage(name.c_str());
  image saved;
  ASSERT_EQ(saved.readTGA(name.c_str()), 1);
  // The saved picture has the size of the pBuffer as made, 512 x 256, not the 300 x 200 asked for.
  EXPECT_EQ(saved.width, 512);
  EXPECT_EQ(saved.height, 256);
  // The alpha byte is compared as well, so the saved depth has to be opaque.
  EXPECT_EQ(saved.getPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(saved.getPixel(511, 255), 0xFFFFFFFFu);
}

TEST_F(OpenGLWinTest, APBufferPictureBindsAsATextureOfTheWindowContext) {
  ASSERT_TRUE(window.createPBuffer(2, 8, 8, false));
  clearTo(0, 0, 1);
  glClearDepth(0.5);
  glClear(GL_DEPTH_BUFFER_BIT);
  // The textures are generated and bound in the window's context, so that one must be current from
  // here on.
  window.useWindow();
  GLuint textures[2];
  glGenTextures(2, textures);
  glBindTexture(GL_TEXTURE_2D, textures[0]);
  ASSERT_TRUE(window.bindPBufferTexture(2, platform::PbufferBuffer::Colour, GL_TEXTURE_2D));
  std::vector<unsigned char> colour(8 * 8 * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
  EXPECT_EQ((std::vector<unsigned char>(colour.begin(), colour.begin() + 4)),
            (std::vector<unsigned char>{0, 0, 255, 255}));
  // The colour buffer is let go before the depth buffer of the same slot is bound.
  window.releasePBufferTexture(2);

  glBindTexture(GL_TEXTURE_2D, textures[1]);
  ASSERT_TRUE(window.bindPBufferTexture(2, platform::PbufferBuffer::Depth, GL_TEXTURE_2D));
  std::vector<float> depth(8 * 8);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  // Element 27 is pixel (3, 3) of the 8 x 8 picture; the margin allows for the rounding of a
  // fixed-point depth buffer.
  EXPECT_NEAR(depth[27], 0.5f, 1e-4f);
  EXPECT_EQ(window.target(), -1);  // the window's context stays current
  // Slot 9 is empty, so there is nothing to bind.
  EXPECT_FALSE(window.bindPBufferTexture(9, platform::PbufferBuffer::Colour, GL_TEXTURE_2D));
  glDeleteTextures(2, textures);
}

TEST(OpenGLWinAsChild, ThePictureFollowsTheSizeTheParentGivesIt) {
  ASSERT_TRUE(platform::windowSystemAvailable()) << "needs an X display (run under scripts/with-display.sh)";
  AppWindow main;
  OpenGLWin window;
  testsupport::captureStdout([&] {
    main.create(0, 0, 300, 240, false);
    window.create(&main, 0, 0, 100, 80, true);
    window.initialize();
  });
  // No message loop runs between this call and the checks, so the new size has to hold as soon as
  // it returns.
  window.moveAndSize(0, 0, 150, 120);
  EXPECT_EQ(window.currentWidth(), 150);
  EXPECT_EQ(window.currentHeight(), 120);
  EXPECT_EQ(viewport(), (std::array<int, 4>{0, 0, 150, 120}));
  clearTo(0, 0, 1);
  // The top-right corner lies outside the original 100 x 80 and can be blue only if the drawing
  // surface has grown.
  EXPECT_EQ(readPixel(149, 119), (std::array<int, 4>{0, 0, 255, 255}));
}

// Kept outside the test so that the paint callback can count without capturing anything.
int paints = 0;

TEST(OpenGLWinOnScreen, UncoveringThePictureRepaintsTheWindow) {
  ASSERT_TRUE(platform::windowSystemAvailable()) << "needs an X display (run under scripts/with-display.sh)";
  OpenGLWin window;
  testsupport::captureStdout([&] {
    window.create(0, 0, 120, 90, true);
    window.initialize();
  });
  window.setPaintCallback([](int, int, int, int) { ++paints; });
  deliverMessages();
  // Forgets the paints caused by showing the window, so that only those after the uncovering
  // count.
  paints = 0;
  {
    // Larger than the 120 x 90 window. Leaving the block destroys it and uncovers the picture; the
    // messages are delivered once before that, while it still stands.
    platform::PlainWindow cover;
    ASSERT_TRUE(cover.create(300, 300));
    deliverMessages();
  }
  deliverMessages();
  // The uncovered area may be reported in several pieces, so more than one paint is fine.
  EXPECT_GE(paints, 1);
  // Erasing the background is answered as done, with nothing painted over the picture.
  EXPECT_EQ(platform::sendMessage(window.windowHandle(), platform::WM_ERASEBKGND, 0, 0), 1);
}

}  // namespace
