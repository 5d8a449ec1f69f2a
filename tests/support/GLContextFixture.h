#pragma once

#include <gtest/gtest.h>

#include "platform/HeadlessGLContext.h"

namespace testsupport {

// A fixture whose tests draw with OpenGL: one off-screen context of side x side pixels
// is made for the whole suite and is current in every test. Base is the fixture it
// extends; its SetUp runs once the context is current. A derived SetUp calls this one
// first and returns when it failed (HasFatalFailure).
template <typename Base, int side>
class GLContextFixture : public Base {
 protected:
  static void SetUpTestSuite() {
    context = new platform::HeadlessGLContext;
    contextReady = context->create(side, side);
  }
  static void TearDownTestSuite() {
    delete context;
    context = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(contextReady) << "needs an X display with GLX (run under scripts/with-display.sh)";
    context->makeCurrent();
    Base::SetUp();
  }

  static inline platform::HeadlessGLContext* context = nullptr;
  static inline bool contextReady = false;
};

}  // namespace testsupport
