/*
 * Formats printf-style reports into a fixed buffer, prints them to standard output and shows them
 * in a message box. Fatal reports then leave through one shared exit routine, where an installed
 * handler may unwind before the process ends. Warnings go back to their caller.
 */
#include "diagnostics/Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/Terminal.h"

namespace {

ErrorExitHandler errorExitHandler = nullptr;

// Room for 255 characters and the terminator; vsnprintf cuts longer messages there.
constexpr std::size_t fatalMessageSize = 256;

}  // namespace

void openConsole() { platform::setupConsole("OOScenolux Console"); }

void setErrorExitHandler(ErrorExitHandler handler) { errorExitHandler = handler; }

void exitAfterError() {
  // Flushing comes first, so text already printed is out even when the handler unwinds from here.
  std::fflush(stdout);
  std::fflush(stderr);
  if (errorExitHandler) errorExitHandler();
  std::exit(1);
}

void fatalError(const char* format, ...) {
  char message[fatalMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  // Printed through "%s" so that a percent sign in the finished text is not read as a format
  // again.
  std::printf("%s\n", message);
  platform::showMessageBox(message, "Error", platform::BoxIcon::Plain);
  exitAfterError();
}

void showWarning(const char* format, ...) {
  char message[fatalMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  std::printf("%s\n", message);
  platform::beep();
  platform::showMessageBox(message, "Pictoria", platform::BoxIcon::Warning);
}

void showLastErrorInfo() {
  std::string text = platform::lastErrorText();
  platform::showMessageBox(text.c_str(), "GetLastError", platform::BoxIcon::Information);
}

void showLastError() {
  std::string text = platform::lastErrorText();
  platform::showMessageBox(text.c_str(), "Error", platform::BoxIcon::Plain);
}
