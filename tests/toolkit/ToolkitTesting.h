#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/WindowSystem.h"

namespace toolkittest {

// Handles what the display and the queue hold for a while (the quit message is kept
// aside and reported).
inline bool pump(int milliseconds = 60) {
  using Clock = std::chrono::steady_clock;
  auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  bool quit = false;
  do {
    platform::syncDisplay();
    platform::Message m;
    while (platform::peekMessage(m, true)) {
      if (m.message == platform::WM_QUIT) {
        quit = true;
        continue;
      }
      platform::translateMessage(m);
      platform::dispatchMessage(m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (Clock::now() < end);
  return quit;
}

// Pumps until the condition holds or the time is up.
inline bool pumpUntil(const std::function<bool()>& done, int milliseconds = 3000) {
  using Clock = std::chrono::steady_clock;
  auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (Clock::now() < end) {
    pump(10);
    if (done()) return true;
  }
  return done();
}

// Death tests start a fresh copy of the test program, which keeps the X connection
// of this one out of the child.
class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(platform::windowSystemAvailable()) << "needs an X display (run under scripts/with-display.sh)";
  }
};

}  // namespace toolkittest

// A fatal report goes to standard output; the child sends it to standard error, where
// the death test reads it.
#define EXPECT_FATAL(statement, pattern) \
  EXPECT_EXIT(                           \
      {                                  \
        dup2(2, 1);                      \
        statement;                       \
      },                                 \
      ::testing::ExitedWithCode(1), pattern)
