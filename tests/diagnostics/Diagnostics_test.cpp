/*
 * Checks that a fatal error ends the program with status 1 or goes through an installed handler,
 * and that a warning returns.
 */
#include "diagnostics/Diagnostics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"

namespace {

using testsupport::captureStdout;
using ::testing::ExitedWithCode;

TEST(Diagnostics, FatalErrorPrintsCutMessageAndExits) {
  EXPECT_EXIT(fatalError("Couldn't open file '%s'\n", "x.vsc"), ExitedWithCode(1), "");
  setErrorExitHandler([] { throw 1; });
  // Of 400 characters, 255 are printed, then a newline.
  std::string longText(400, 'z');
  std::string out = captureStdout([&] {
    try {
      fatalError("%s", longText.c_str());
    } catch (int) {
    }
  });
  // The handler is global, so later tests need it reset.
  setErrorExitHandler(nullptr);
  EXPECT_EQ(out, std::string(255, 'z') + "\n");
}

TEST(Diagnostics, ShowWarningPrintsAndReturns) {
  std::string out = captureStdout([] { showWarning("Last Frame of File %s", "a.vsc"); });
  EXPECT_EQ(out, "Last Frame of File a.vsc\n");
}

}  // namespace
