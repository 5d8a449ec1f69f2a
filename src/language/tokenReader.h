#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Reads one scene file (or one included file) as a stream of lower-cased words; a word
// that names a file is read as written instead (readWordAsWritten), capitals kept.
//
// Words are separated by blanks; "//" or "#" at the start of a word comments out the
// rest of its line. `line` counts the line feeds passed so far, so reports name lines
// from 0. Positions can be remembered with tell() and returned to with seekTo(); the
// line counter stays exact in both directions.
//
// The file is read through a buffer of our own so the per-byte path is a couple of
// instructions; the buffer is refilled when reading or stepping back leaves it.
class tokenReader {
 public:
  static constexpr int maxFileName = 259;
  // The size of every word buffer (language/wordReading.h): a word keeps at most
  // wordSize - 1 bytes wherever it is read, by readNumber and peekWords too.
  static constexpr std::size_t wordSize = 1024;
  static constexpr std::size_t scratchSize = wordSize;  // the older name of wordSize
  static constexpr std::size_t lineTextSize = 1024;

  tokenReader();
  ~tokenReader();
  tokenReader(const tokenReader&) = delete;
  tokenReader& operator=(const tokenReader&) = delete;

  // False when the file is not there, cannot be read or is not a regular file (a
  // directory, a pipe or a device, refused without waiting on it).
  bool open(const char* name);
  bool close();
  bool isOpen() const { return file != nullptr; }

  // Reads the next word into buffer (at most size - 1 bytes kept; a longer word is
  // cut, its rest consumed). Returns false at the end of the file with buffer empty.
  bool readWord(char* buffer, std::size_t size);
  template <std::size_t N>
  bool readWord(char (&buffer)[N]) {
    return readWord(buffer, N);
  }

  // readWord for a word that names a file: the same word, comments and positions, but
  // its capitals are kept, so that "Textures/Sky.BMP" opens the file of that name.
  bool readWordAsWritten(char* buffer, std::size_t size);
  template <std::size_t N>
  bool readWordAsWritten(char (&buffer)[N]) {
    return readWordAsWritten(buffer, N);
  }

  // The next count words joined by single spaces, without consuming them.
  void peekWords(char* buffer, std::size_t size, int count);
  template <std::size_t N>
  void peekWords(char (&buffer)[N], int count) {
    peekWords(buffer, N, count);
  }

  bool readNumber(double& out);
  bool readFloat(float& out);
  bool readInt(int& out);
  void skipNumbers();

  void skipBlanks();
  bool skipRestOfLine();

  // True when nothing but the end of the file lies ahead of the read position.
  bool atEnd();

  long tell() const { return bufferStart + static_cast<long>(pos); }
  void seekTo(long position);

  // Line number, display column (tabs count 4) and text of the line being read.
  // buffer must hold lineTextSize bytes. Position and `line` are unchanged. The column
  // stops growing at maxColumn: a caret further right than the text shown means nothing.
  std::int64_t currentLineText(int& column, char* buffer);
  static constexpr int maxColumn = 4 * static_cast<int>(lineTextSize);

  // Converts a word that passed the number test (digits, signs, '.', 'e', 'd'):
  // the longest leading decimal number of it, or 0 when there is none. Short numbers
  // take a quick exact route; convertDecimal is the route every number can take, and
  // both give the same double.
  static double convertNumber(const char* word);
  static double convertNumber(const char* begin, const char* end);
  static double convertDecimal(const char* begin, const char* end);
  static bool isNumberWord(const char* word);

  // 64 bits: a file may hold more than 2^31 line feeds.
  std::int64_t line = 0;
  char fileName[maxFileName + 1] = {};

 private:
  static constexpr int endOfData = -1;
  static constexpr std::size_t bufferSize = 1 << 16;

  // Next byte, or endOfData at the end of the file.
  int get() {
    if (pos < filled) return static_cast<unsigned char>(data[pos++]);
    return refillAndGet();
  }
  int refillAndGet();
  // readWord and readWordAsWritten: one loop, compiled with and without lower-casing.
  template <bool lowerCase>
  bool readWordInto(char* buffer, std::size_t size);
  // readNumber for a word that lies whole in the buffer; false when the word must go
  // the general way (it runs past the buffer, or it is not plainly a number).
  bool readNumberInBuffer(double& out);
  // The same for an int of at most nine digits: false sends it the general way.
  bool readIntInBuffer(int& out);
  // readNumber for the word after the blanks when readNumberInBuffer could not take it;
  // start and startLine are where the read began, to go back to when no number follows.
  bool readNumberTheGeneralWay(double& out, long start, std::int64_t startLine);
  // Steps back over the byte just read.
  void unget();
  // Loads the buffer so that it holds the byte at position p (if the file has it).
  void loadAt(long p);

  std::FILE* file = nullptr;
  char* data = nullptr;
  long bufferStart = 0;     // file position of data[0]
  std::size_t pos = 0;      // read position within data
  std::size_t filled = 0;   // valid bytes in data
  bool reachedEnd = false;  // the file has no bytes beyond data[filled)
};
