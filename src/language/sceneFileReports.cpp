#include "language/sceneFileReports.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/MessageBox.h"

namespace {

constexpr std::size_t reportMessageSize = 1024;
constexpr std::size_t boxTextSize = 1024;

// How far back a report looks for the place where its word was read. The word is one
// that the caller has just read, usually a few bytes before the read position.
constexpr long searchWindow = 16 * 1024;

// Where a word stands in the file: the position of its first byte and the line it is on.
struct wordPlace {
  bool found = false;
  long position = 0;
  long long line = 0;
};

// A word as readWord gives it (lower-cased) and a word as the caller holds it, which is
// lower-cased too or, for a file name, as written.
bool sameWord(const char* lowered, const char* word) {
  for (; *word; ++lowered, ++word) {
    const char c = *word >= 'A' && *word <= 'Z' ? static_cast<char>(*word - 'A' + 'a') : *word;
    if (*lowered != c) return false;
  }
  return *lowered == '\0';
}

// The last place before the read position where `word` was read as a word (comments
// passed over as the reader passes them). The reader is back where it was afterwards,
// with its line counter unchanged.
wordPlace whereWordWasRead(tokenReader& reader, const char* word) {
  wordPlace place;
  if (!reader.isOpen() || !word || !*word) return place;
  const long here = reader.tell();
  const long from = here > searchWindow ? here - searchWindow : 0;
  const std::size_t length = std::strlen(word);
  reader.seekTo(from);
  // Start at the beginning of a line, where comments can be told from words.
  if (from > 0) reader.skipRestOfLine();
  char read[tokenReader::wordSize];
  for (;;) {
    reader.skipBlanks();
    const long start = reader.tell();
    const long long startLine = reader.line;
    if (start >= here || !reader.readWord(read)) break;
    const std::size_t readLength = std::strlen(read);
    bool cut = readLength + 1 >= sizeof read;
    if (!cut && reader.tell() - start > static_cast<long>(readLength) + 1) {
      // readWord passed over a comment (or a lone backspace) before this word: go back
      // and skip the comment's line, so that the next word's start is known.
      reader.seekTo(start);
      reader.skipRestOfLine();
      continue;
    }
    if (readLength == length && sameWord(read, word) && start < here) {
      place.found = true;
      place.position = start;
      place.line = startLine;
    }
  }
  reader.seekTo(here);
  return place;
}

// The byte offset in `text` of the place `column` display columns into the line (a tab
// counts 4 columns, every other byte 1).
int byteOffsetOfColumn(const char* text, int column) {
  int width = 0, offset = 0;
  for (; text[offset] && width < column; ++offset) width += text[offset] == '\t' ? 4 : 1;
  return offset;
}

// Prints the block shared by errors and warnings and returns the line number shown.
//
// A report at a word shows the reader's current line with the caret under the word's
// first appearance there. When the word was read on an earlier line (it was the last
// word of its line, and the line feed after it has been read already), that line is
// shown instead, with the caret under the word where it was read.
long long printBlock(const char* kind, tokenReader& reader, const char* word, bool atWord, const char* message) {
  int column = 0;
  char text[tokenReader::lineTextSize];
  long long lineNumber = reader.currentLineText(column, text);
  int spaces = column;
  if (atWord) {
    const char* found = word && *word ? std::strstr(text, word) : nullptr;
    spaces = found ? static_cast<int>(found - text) : 0;
    wordPlace place = whereWordWasRead(reader, word);
    if (place.found && place.line < lineNumber) {
      const long here = reader.tell();
      reader.seekTo(place.position);
      int wordColumn = 0;
      lineNumber = reader.currentLineText(wordColumn, text);
      spaces = byteOffsetOfColumn(text, wordColumn);
      reader.seekTo(here);
    }
  }
  std::printf("%s:\t%s\n    File: \t%s\n    Line: \t%lld\n    %s\n    ", kind, message, reader.fileName, lineNumber,
              text);
  std::printf("%*s^\n", spaces, "");
  return lineNumber;
}

[[noreturn]] void errorBlock(tokenReader& reader, const char* word, bool atWord, const char* message) {
  long long lineNumber = printBlock("Error", reader, word, atWord, message);
  char box[boxTextSize];
  std::snprintf(box, sizeof box, "Error in %s(%lld):\n%s\nFor more info, see the console window", reader.fileName,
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

void reportErrorAt(tokenReader& reader, long position, const char* format, ...) {
  char message[reportMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  reader.seekTo(position);
  reader.skipBlanks();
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

void reportWarningAt(tokenReader& reader, long position, const char* format, ...) {
  char message[reportMessageSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  const long here = reader.tell();
  reader.seekTo(position);
  reader.skipBlanks();
  printBlock("Warning", reader, nullptr, false, message);
  reader.seekTo(here);
}
