// Drives the token reader over arbitrary bytes: words, numbers, look-ahead, stepping
// back and fetching the line text for reports. An int read straight from the buffer must
// be the number read as a double, truncated and saturated, and end at the same place; a
// word read as written must be the lower-cased word with its capitals.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "language/tokenReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/scenolux-fuzz-tokens-" + std::to_string(getpid()) + ".vsc";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  tokenReader reader;
  if (!reader.open(path.c_str())) return 0;
  char word[32], peeked[64], text[tokenReader::lineTextSize];
  int column = 0;
  long marks[4] = {0, 0, 0, 0};
  for (int step = 0; step < 4096; ++step) {
    long before = reader.tell();
    marks[step & 3] = before;
    double value;
    int choice = size ? data[step % size] % 6 : 0;
    switch (choice) {
      case 0: reader.peekWords(peeked, 1 + step % 3); break;
      case 1: reader.readNumber(value); break;
      case 2: reader.currentLineText(column, text); break;
      case 3: {
        int line = reader.line;
        long back = marks[(step + 1) & 3];
        reader.seekTo(back);
        reader.seekTo(before);
        if (reader.line != line) __builtin_trap();  // the line count must survive a round trip
        break;
      }
      case 4: {
        const std::int64_t line = reader.line;
        int whole = 0;
        const bool isInt = reader.readInt(whole);
        const long after = reader.tell();
        const std::int64_t lineAfter = reader.line;
        reader.seekTo(before);
        reader.line = line;
        const bool isNumber = reader.readNumber(value);
        if (isInt != isNumber || reader.tell() != after || reader.line != lineAfter) __builtin_trap();
        if (isInt) {
          const int wanted = value >= 2147483647.0    ? 2147483647
                             : value <= -2147483648.0 ? -2147483647 - 1
                             : value == value         ? static_cast<int>(value)
                                                      : 0;
          if (whole != wanted) __builtin_trap();
        }
        break;
      }
      case 5: {
        // A word read as written is the same word with its capitals: same end, same line.
        char written[32], lowered[32];
        const bool read = reader.readWordAsWritten(written);
        const long after = reader.tell();
        const std::int64_t lineAfter = reader.line;
        reader.seekTo(before);
        if (reader.readWord(lowered) != read || reader.tell() != after || reader.line != lineAfter) __builtin_trap();
        for (std::size_t k = 0; k < sizeof written; ++k) {
          const char c = written[k] >= 'A' && written[k] <= 'Z' ? static_cast<char>(written[k] + 32) : written[k];
          if (c != lowered[k]) __builtin_trap();
          if (!c) break;
        }
        break;
      }
      default: break;
    }
    if (!reader.readWord(word)) break;
    if (reader.tell() <= before) __builtin_trap();  // every word read moves on
  }
  return 0;
}
