#pragma once

#include <string>

// Where the test build answers the desktop's dialogs instead of a user. The program
// never sets these: they stay null and every dialog is shown. The test-only library
// (platform/testing/DialogAnswers.h) installs them.

namespace platform::detail {

// Takes the answer for the next open or save dialog, if one is waiting: true with the
// path ("" answers "Cancel") and the 1-based filter index.
using FileDialogAnswerer = bool (*)(std::string& path, int& filterIndex);
// Takes the answer for the next print dialog, if one is waiting: "Print to File" into
// fileName at dotsPerInch.
using PrintDialogAnswerer = bool (*)(std::string& fileName, int& dotsPerInch);

// Takes the answer for the next question box, if one is waiting; it sees the question.
using QuestionAnswerer = bool (*)(const char* question, bool& yes);

extern FileDialogAnswerer fileDialogAnswerer;
extern QuestionAnswerer questionAnswerer;
extern PrintDialogAnswerer printDialogAnswerer;

}  // namespace platform::detail
