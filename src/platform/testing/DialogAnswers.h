#pragma once

#include <string>

// Answers for the desktop's dialogs, so that tests drive the open, save and print
// commands without a user. Test builds only: the library scenolux_platform_testing,
// which the program never links. Each answer is taken by the next dialog, which is
// then not shown.

namespace platform {

// The next open or save dialog chooses this path with this 1-based filter index (a path
// of "" answers "Cancel").
void answerNextFileDialog(const std::string& path, int filterIndex);

// The next question box (askQuestion) answers `yes` or not; the question it was asked is
// kept for lastQuestionAsked.
void answerNextQuestion(bool yes);
// The text of the last question answered through answerNextQuestion ("" before any).
std::string lastQuestionAsked();

// The next print dialog chooses "Print to File" into this file, at the given resolution
// (300 dots per inch when it is not positive), on an A4 page without margins. A name
// ending in ".ps" or ".svg" gives that format, any other a PDF.
void answerNextPrintDialog(const std::string& fileName, int dotsPerInch);

}  // namespace platform
