#include "language/sceneFileReports.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/MessageBox.h"

namespace {

constexpr std::size_t reportMessageSize = 1024;
constexpr std::size_t boxTextSize = 1024;

// Prints the block shared by errors and warnings and returns the line number shown.
long long printBlock(const char* kind, tokenReader& reader, const char* word, bool atWord, const char* message) {
  int column = 0;
  char text[tokenReader::lineTextSize];
  long long lineNumber = reader.currentLineText(column, text);
  std::printf("%s:\t%s\n    File: \t%s\n    Line: \t%lld\n    %s\n    ", kind, message, reader.fileName, lineNumber,
              text);
  int spaces = column;
  if (atWord) {
    const char* found = word && *word ? std::strstr(text, word) : nullptr;
    spaces = found ? static_cast<int>(found - text) : 0;
  }
  std::printf("%*s^\n", spaces, "");
  return lineNumber;
}

[[noreturn]] void errorBlock(tokenReader& reader, const char* word, bool atWord, const char* format, va_list args) {
  char message[reportMessageSize];
  std::vsnprintf(message, sizeof message, format, args);
  long long lineNumber = printBlock("Error", reader, word, atWord, message);
  char box[boxTextSize];
  std::snprintf(box, sizeof box, "Error in %s(%lld):\n%s\nFor more info, see the console window", reader.fileName,
                lineNumber, message);
  platform::showMessageBox(box, "Error", platform::BoxIcon::Plain);
  exitAfterError();
}

void warningBlock(tokenReader& reader, const char* word, bool atWord, const char* format, va_list args) {
  char message[reportMessageSize];
  std::vsnprintf(message, sizeof message, format, args);
  printBlock("Warning", reader, word, atWord, message);
}

}  // namespace

void reportError(tokenReader& reader, const char* word, const char* format, ...) {
  va_list args;
  va_start(args, format);
  errorBlock(reader, word, true, format, args);
}

void reportErrorHere(tokenReader& reader, const char* format, ...) {
  va_list args;
  va_start(args, format);
  errorBlock(reader, nullptr, false, format, args);
}

void reportWarning(tokenReader& reader, const char* word, const char* format, ...) {
  va_list args;
  va_start(args, format);
  warningBlock(reader, word, true, format, args);
  va_end(args);
}

void reportWarningHere(tokenReader& reader, const char* format, ...) {
  va_list args;
  va_start(args, format);
  warningBlock(reader, nullptr, false, format, args);
  va_end(args);
}
