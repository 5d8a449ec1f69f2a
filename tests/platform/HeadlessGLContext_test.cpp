/*
 * Clears an 8 x 4 OpenGL context to one colour and reads its last corner pixel back.
 */
#include "platform/HeadlessGLContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

TEST(HeadlessGLContext, ClearsAndReadsBack) {
  platform::HeadlessGLContext context;
  ASSERT_TRUE(context.create(8, 4)) << "needs an X display with GLX (run under scripts/with-display.sh)";
  glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char pixel[4] = {};
  glReadPixels(7, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  // 0.5 x 255 is 127.5, so 127 and 128 are both right.
  EXPECT_NEAR(pixel[1], 128, 1);
  EXPECT_EQ(pixel[2], 0);
  EXPECT_EQ(pixel[3], 255);
}
