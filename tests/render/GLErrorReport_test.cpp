/*
 * Records failures in the platform layer and checks the line that reportWin32Error prints for them
 * on stderr. Reporting empties the record, so a second report right after the first has to print
 * nothing. Errors from the X server take the same path as those noted by hand.
 */
#include "render/GLErrorReport.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/GLFormat.h"
#include "platform/GLWindowSurface.h"
#include "platform/LayerError.h"
#include "platform/LastError.h"

namespace {

std::string report() {
  testing::internal::CaptureStderr();
  reportWin32Error();
  return testing::internal::GetCapturedStderr();
}

TEST(GLErrorReport, PrintsTheRecordedFailureOnceAsOneLine) {
  struct Case {
    int code;
    const char* text;
    const char* line;
  };
  for (Case c : {Case{-1, "glXMakeContextCurrent failed", "Win32 Error:  glXMakeContextCurrent failed\n"},
                 Case{2000, "", "Win32 Error:  2000\n"}}) {
    platform::noteLayerError(c.code, c.text);
    EXPECT_EQ(platform::lastErrorCode(), c.code);
    EXPECT_EQ(report(), c.line);
    // The first report has already reset the code, so the same failure is not printed again.
    EXPECT_EQ(platform::lastErrorCode(), 0);
    EXPECT_EQ(report(), "");
  }
}

TEST(GLErrorReport, ReportsAnXErrorInsteadOfEndingTheProgram) {
  auto format = platform::GLFormat::forWindow(platform::screenColourDepth(), 0, 0);
  ASSERT_TRUE(format) << "needs an X display with GLX (run under scripts/with-display.sh)";
  platform::GLWindowSurface surface;
  // Creation must return false and leave the error for report to print.
  EXPECT_FALSE(surface.create(0x1fffffff, *format));  // no such parent window
  EXPECT_EQ(report(), "Win32 Error:  BadDrawable (invalid Pixmap or Window parameter), request X_GetGeometry\n");
  EXPECT_EQ(report(), "");
}

TEST(GLErrorReport, NothingFailedPrintsNothing) { EXPECT_EQ(report(), ""); }

}  // namespace
