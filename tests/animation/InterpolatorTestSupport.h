#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "animation/Interpolator.h"
#include "language/tokenReader.h"
#include "support/TestSupport.h"

namespace animtest {

// Scene text written to a temporary file and opened in a reader.
class SceneText {
 public:
  explicit SceneText(const std::string& text);

  testsupport::TempDir dir;
  tokenReader reader;
};

// Runs fn with error reports unwinding instead of exiting. Returns the console output
// when fn ended in an error report, and "" when it finished normally.
std::string errorOutput(void (*fn)(tokenReader&), const std::string& text);

// The interpolator read from text (type word first). An error report fails the test.
std::unique_ptr<Interpolator> readInterpolator(const std::string& text);

// The console output of the error that reading text (type word first) ends with; "" if none.
std::string readError(const std::string& text);

// The key block of n keys, key k at time k with value (k, 2k, 0) and nothing else.
std::string keyBlock(int n);

::testing::AssertionResult near(const vector4& actual, const vector4& expected, float tolerance = 1e-5f);

}  // namespace animtest
