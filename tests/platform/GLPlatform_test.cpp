/*
 * Checks OpenGL contexts on windows and pbuffers mostly by clearing to a known colour and reading
 * the result back. The fixture starts GLEW once for the suite, then gives each test a parent
 * window, one format, and a surface and context both built from that format. GL calls go to
 * whichever context was made current last, so the order of makeCurrent() calls decides what is
 * drawn and read. Window system errors are recorded aside, and several tests end by asking for one
 * to show that none came up.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/GLContext.h"
#include "platform/GLFormat.h"
#include "platform/GLPbuffer.h"
#include "platform/GLWindowSurface.h"
#include "platform/GlewStart.h"
#include "platform/LayerError.h"
#include "platform/PlainWindow.h"

using platform::GLContext;
using platform::GLFormat;
using platform::GLPbuffer;
using platform::GLWindowSurface;
using platform::PbufferBuffer;

namespace {

// Reads from the current context's surface, counting from the lower left, so (99, 79) is the top
// right pixel of a 100 by 80 surface. On a double-buffered surface this is the back buffer, whose
// content is undefined after a swap: read before swapBuffers(). A format without alpha bits reads
// back 255 as alpha.
std::vector<unsigned char> readPixel(int x, int y) {
  std::vector<unsigned char> pixel(4);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

// A parent window with a GL surface and a context current on it.
class GLSurfaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(platform::startGlew(platform::screenColourDepth()), GLEW_OK); }

  // Each step needs the one before it, and a failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(parent.create(64, 48)) << "needs an X display (run under scripts/with-display.sh)";
    format = GLFormat::forWindow(platform::screenColourDepth(), 0, 0);
    ASSERT_TRUE(format);
    ASSERT_TRUE(surface.create(parent.nativeWindow(), *format));
    ASSERT_TRUE(context.create(*format));
    ASSERT_TRUE(context.makeCurrent(surface));
  }

  // Members are destroyed in reverse order: the context goes before the surface it is current on,
  // and the surface before its parent window. Keep the declarations in this order.
  platform::PlainWindow parent;
  std::unique_ptr<GLFormat> format;
  GLWindowSurface surface;
  GLContext context;
};

TEST(GlewStart, StartsOnATemporaryWindowAndLeavesNoContextCurrent) {
  ASSERT_GE(platform::screenColourDepth(), 16) << "needs an X display (run under scripts/with-display.sh)";
  EXPECT_EQ(platform::startGlew(platform::screenColourDepth()), GLEW_OK);
  EXPECT_STRNE(reinterpret_cast<const char*>(glewGetString(GLEW_VERSION)), "");
  EXPECT_FALSE(GLContext().isCurrent());
  platform::LayerError error;
  EXPECT_FALSE(platform::takeLayerError(error)) << error.text;
}

TEST_F(GLSurfaceTest, CoversTheParentAndFollowsItsSize) {
  EXPECT_EQ(surface.width(), 64);
  EXPECT_EQ(surface.height(), 48);
  parent.resize(100, 80);
  surface.resize(100, 80);
  EXPECT_EQ(surface.width(), 100);
  EXPECT_EQ(surface.height(), 80);
  glViewport(0, 0, 100, 80);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // This pixel lies outside the old 64 by 48, so it can only be green if the surface really grew.
  EXPECT_EQ(readPixel(99, 79), (std::vector<unsigned char>{0, 255, 0, 255}));
  surface.swapBuffers();
  platform::LayerError error;
  EXPECT_FALSE(platform::takeLayerError(error)) << error.text;
}

TEST_F(GLSurfaceTest, MakingTheCurrentContextCurrentAgainSwitchesNothing) {
  // SetUp() left the context current. Releasing it first makes the first call below a real switch
  // and the second a repeat, hence exactly one more in the count.
  GLContext::releaseCurrent();
  unsigned long before = GLContext::switchCount();
  EXPECT_TRUE(context.makeCurrent(surface));
  EXPECT_TRUE(context.makeCurrent(surface));
  EXPECT_EQ(GLContext::switchCount(), before + 1);
  EXPECT_TRUE(context.isCurrent());
}

TEST_F(GLSurfaceTest, MultisampledFormatsHaveTheSamplesAskedFor) {
  for (int samples : {4, 2}) {
    auto multisampled = GLFormat::forWindow(platform::screenColourDepth(), 1, samples);
    // A display need not offer multisampling, so a missing format is passed over, not failed. The
    // samples are a minimum: asking for 2 may give 4.
    if (!multisampled) continue;
    EXPECT_GE(multisampled->samples(), samples);
    GLWindowSurface multisampledSurface;
    GLContext multisampledContext;
    ASSERT_TRUE(multisampledSurface.create(parent.nativeWindow(), *multisampled));
    ASSERT_TRUE(multisampledContext.create(*multisampled));
    ASSERT_TRUE(multisampledContext.makeCurrent(multisampledSurface));
    glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(readPixel(63, 47), (std::vector<unsigned char>{255, 255, 0, 255}));
    multisampledSurface.swapBuffers();
    platform::LayerError error;
    EXPECT_FALSE(platform::takeLayerError(error)) << error.text;
  }
  EXPECT_EQ(format->samples(), 0);
  EXPECT_GE(format->depthBits(), 24);
}

TEST_F(GLSurfaceTest, OlderVisualInterfaceDrawsToo) {
  auto legacy = GLFormat::legacyForWindow(platform::screenColourDepth());
  ASSERT_TRUE(legacy);
  GLWindowSurface legacySurface;
  GLContext legacyContext;
  ASSERT_TRUE(legacySurface.create(parent.nativeWindow(), *legacy));
  ASSERT_TRUE(legacyContext.create(*legacy, &context));
  ASSERT_TRUE(legacyContext.makeCurrent(legacySurface));
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(readPixel(10, 10), (std::vector<unsigned char>{0, 0, 255, 255}));
}

TEST_F(GLSurfaceTest, PbufferHasItsSizeAndSharesTexturesWithTheWindow) {
  auto pbufferFormat = GLFormat::forPbuffer();
  ASSERT_TRUE(pbufferFormat);
  EXPECT_EQ(pbufferFormat->alphaBits(), 0);
  GLPbuffer buffer;
  ASSERT_TRUE(buffer.create(*pbufferFormat, 300, 200));
  EXPECT_EQ(buffer.width(), 300);
  EXPECT_EQ(buffer.height(), 200);
  GLContext bufferContext;
  ASSERT_TRUE(bufferContext.create(*pbufferFormat, &context));

  GLuint texture = 0;
  glGenTextures(1, &texture);
  // glGenTextures() only reserves a name; it becomes a texture when first bound. Without this bind
  // glIsTexture() would be false in the other context even with sharing at work.
  glBindTexture(GL_TEXTURE_2D, texture);
  ASSERT_TRUE(bufferContext.makeCurrent(buffer));
  EXPECT_TRUE(glIsTexture(texture));
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  EXPECT_EQ(readPixel(299, 199), (std::vector<unsigned char>{255, 0, 0, 255}));
  ASSERT_TRUE(context.makeCurrent(surface));
  glDeleteTextures(1, &texture);
  platform::LayerError error;
  EXPECT_FALSE(platform::takeLayerError(error)) << error.text;
}

TEST_F(GLSurfaceTest, PbufferDepthAndColourBecomeTheBoundTexture) {
  auto pbufferFormat = GLFormat::forPbuffer();
  ASSERT_TRUE(pbufferFormat);
  GLPbuffer buffer;
  ASSERT_TRUE(buffer.create(*pbufferFormat, 16, 8));
  GLContext bufferContext;
  ASSERT_TRUE(bufferContext.create(*pbufferFormat, &context));
  ASSERT_TRUE(bufferContext.makeCurrent(buffer));
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  // Differs from GL's default clear depth of 1.0, so a depth buffer that was never cleared to this
  // value would show in the copy.
  glClearDepth(0.25);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ASSERT_TRUE(context.makeCurrent(surface));

  // Without a texture object bound there is nothing to give the picture to.
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_FALSE(bufferContext.copyToTexture(buffer, PbufferBuffer::Depth, GL_TEXTURE_2D));

  GLuint textures[2] = {};
  glGenTextures(2, textures);
  glBindTexture(GL_TEXTURE_2D, textures[0]);
  // Called on the pbuffer's context while the window's is current: the picture lands in the
  // texture bound in the window's context, and afterwards that context and its binding must be as
  // they were.
  ASSERT_TRUE(bufferContext.copyToTexture(buffer, PbufferBuffer::Depth, GL_TEXTURE_2D));
  EXPECT_TRUE(context.isCurrent());
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), textures[0]);
  // Filled with -1, which no depth can be, so a texel that was not read back fails the check.
  std::vector<float> depth(16 * 8, -1.0f);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  for (float d : depth) ASSERT_NEAR(d, 0.25f, 1e-5f);

  glBindTexture(GL_TEXTURE_2D, textures[1]);
  ASSERT_TRUE(bufferContext.copyToTexture(buffer, PbufferBuffer::Colour, GL_TEXTURE_2D));
  std::vector<unsigned char> colour(16 * 8 * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
  // The last four of the 512 bytes are the top right texel, so the copy must have reached the far
  // corner of the 16 by 8 picture.
  EXPECT_EQ(std::vector<unsigned char>(colour.end() - 4, colour.end()), (std::vector<unsigned char>{0, 0, 255, 255}));

  // A cube map needs a square picture.
  GLuint cube = 0;
  glGenTextures(1, &cube);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
  // A cube map is bound, so the 16 by 8 size is what gets this refused.
  EXPECT_FALSE(bufferContext.copyToTexture(buffer, PbufferBuffer::Colour, GL_TEXTURE_CUBE_MAP));
  glDeleteTextures(1, &cube);
  glDeleteTextures(2, textures);
  platform::LayerError error;
  EXPECT_FALSE(platform::takeLayerError(error)) << error.text;
}

TEST_F(GLSurfaceTest, WindowSystemErrorsAreRecordedOnceInsteadOfEndingTheProgram) {
  GLWindowSurface orphan;
  // Looking up the window's geometry is a request that waits for its reply, so the error is
  // already recorded when create() returns false.
  EXPECT_FALSE(orphan.create(0x1fffffff, *format));  // no such window
  platform::LayerError error;
  ASSERT_TRUE(platform::takeLayerError(error));
  EXPECT_EQ(error.code, 9);  // BadDrawable
  // rfind() from position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(error.text.rfind("BadDrawable (", 0), 0u) << error.text;
  EXPECT_NE(error.text.find("request X_GetGeometry"), std::string::npos) << error.text;
  // Taking an error also clears it, so a second call finds nothing.
  EXPECT_FALSE(platform::takeLayerError(error));
}

}  // namespace
