#include "language/sceneFileReports.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/MessageBox.h"

namespace {

constexpr std::size_t reportMessageSize = 1024;
constexpr std::size_t boxTextSize = 1024;

// Prints the block shared by errors and warnings and returns the line number shown.
int printBlock(const char* kind, tokenReader& reader, const char* word, bool atWord, const char* message) {
  int column = 0;
  char text[tokenReader::lineTextSize];
  int lineNumber = reader.currentLineText(column, text);
  std::printf("%s:\t%s\n    File: \t%s\n    Line: \t%d\n    %s\n    ", kind, message, reader.fileName, lineNumber, text);
  int spaces = column;
  if (atWord) {
    const char* found = word && *word ? std::strstr(text, word) : nullptr;
    spaces = found ? static_cast<int>(found - text) : 0;
  }
  std::printf("%*s^\n", spaces, "");
  return lineNumber;
}

[[noreturn]] void errorBlock(tokenReader& reader, const char* word, bool atWord, const char* message) {
  int lineNumber = printBlock("Error", reader, word, atWord, message);
  char box[boxTextSize];
  std::snprintf(box, sizeof box, "Error in %s(%d):\n%s\nFor more info, see the console window", reader.fileName,
                lineNumber, message);
  platform::showMessageBox(box, "Error", platform::BoxIcon::Plain);
  exitAfterError();
}

}  // namespace

// Each report formats its message and ends its argument list before the block is
// printed: an error does not return (its exit handler may unwind past it), so nothing
// after the block would run.
void reportError(tokenReader& reader, const char* word, const char* format, ...) {
  char message[reportMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  errorBlock(reader, word, true, message);
}

void reportErrorHere(tokenReader& reader, const char* format, ...) {
  char message[reportMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  errorBlock(reader, nullptr, false, message);
}

void reportWarning(tokenReader& reader, const char* word, const char* format, ...) {
  char message[reportMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  printBlock("Warning", reader, word, true, message);
}

void reportWarningHere(tokenReader& reader, const char* format, ...) {
  char message[reportMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  printBlock("Warning", reader, nullptr, false, message);
}
