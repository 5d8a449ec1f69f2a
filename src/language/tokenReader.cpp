#include "language/tokenReader.h"

#include "platform/FilesRead.h"
#include "platform/openRegularFile.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Byte classes, looked up in one table so the per-byte path is a load and a test.
enum : unsigned char { blankBit = 1, delimiterBit = 2, endBit = 4, numberBit = 8 };

constexpr auto byteClasses = [] {
  struct Table {
    unsigned char of[256] = {};
  } t;
  for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) t.of[c] |= blankBit | delimiterBit;
  t.of[static_cast<unsigned char>('\b')] |= delimiterBit;
  // A byte of value 255 ends a word as the end of the file would. It is consumed like
  // a delimiter, so reading always moves on past it.
  t.of[255] |= endBit;
  for (unsigned char c : {'+', '-', '.', 'e', 'd', 'E', 'D'}) t.of[c] |= numberBit;
  for (unsigned char c = '0'; c <= '9'; ++c) t.of[c] |= numberBit;
  return t;
}();

inline bool isBlank(int c) { return byteClasses.of[static_cast<unsigned char>(c)] & blankBit; }
inline bool endsWord(unsigned char c) { return byteClasses.of[c] & (delimiterBit | endBit); }
inline char lowered(unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Powers of ten that are exact doubles.
constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

tokenReader::tokenReader() = default;

tokenReader::~tokenReader() {
  close();
  delete[] data;
}

bool tokenReader::open(const char* name) {
  close();
  std::strncpy(fileName, name, maxFileName);
  fileName[maxFileName] = '\0';
  line = 0;
  platform::noteFileRead(name);
  // Only a regular file: a pipe would hold the program until written to, and a
  // device like /dev/zero has no end.
  file = platform::openRegularFile(name);
  if (!file) return false;
  if (!data) data = new char[bufferSize];
  bufferStart = 0;
  pos = filled = 0;
  reachedEnd = false;
  return true;
}

bool tokenReader::close() {
  bool ok = true;
  if (file) ok = std::fclose(file) == 0;
  file = nullptr;
  bufferStart = 0;
  pos = filled = 0;
  reachedEnd = true;
  return ok;
}

void tokenReader::loadAt(long p) {
  if (!file) return;
  if (p < 0) p = 0;
  if (std::fseek(file, p, SEEK_SET) != 0) {
    filled = pos = 0;
    reachedEnd = true;
    return;
  }
  bufferStart = p;
  filled = std::fread(data, 1, bufferSize, file);
  pos = 0;
  reachedEnd = filled < bufferSize;
}

int tokenReader::refillAndGet() {
  if (!file || reachedEnd) return endOfData;
  loadAt(bufferStart + static_cast<long>(filled));
  if (pos < filled) return static_cast<unsigned char>(data[pos++]);
  return endOfData;
}

void tokenReader::unget() {
  if (pos > 0) {
    --pos;
    return;
  }
  if (bufferStart == 0) return;
  // Step back across the start of the buffer: reload with the wanted byte near the end
  // so that further steps back stay in memory.
  long target = bufferStart - 1;
  long start = target - static_cast<long>(bufferSize) / 2;
  if (start < 0) start = 0;
  loadAt(start);
  pos = static_cast<std::size_t>(target - bufferStart);
}

bool tokenReader::atEnd() {
  if (!file) return true;
  if (pos < filled) return false;
  if (reachedEnd) return true;
  int c = refillAndGet();
  if (c == endOfData) return true;
  --pos;
  return false;
}

void tokenReader::skipBlanks() {
  for (;;) {
    while (pos < filled) {
      unsigned char c = static_cast<unsigned char>(data[pos]);
      if (!isBlank(c)) return;
      ++pos;
      if (c == '\n') ++line;
    }
    if (refillAndGet() == endOfData) return;
    --pos;  // the refilled byte is examined by the loop above
  }
}

bool tokenReader::skipRestOfLine() {
  for (;;) {
    int c = get();
    if (c == endOfData) return false;
    if (c == '\n') {
      ++line;
      break;
    }
  }
  skipBlanks();
  return true;
}

template <bool lowerCase>
bool tokenReader::readWordInto(char* buffer, std::size_t size) {
  if (size == 0) return false;
  for (;;) {
    buffer[0] = '\0';
    skipBlanks();
    if (atEnd()) return false;

    // Bytes are lower-cased as they are stored (unless the word is wanted as written);
    // the comment test below looks only at '#' and '/', which lower-casing leaves alone.
    std::size_t n = 0;
    bool endedAtLineFeed = false;
    for (bool ended = false; !ended;) {
      // Work on local copies: stores into the caller's char buffer could alias the
      // reader's own fields and would otherwise force a reload of them for every byte.
      const char* bytes = data;
      std::size_t at = pos;
      const std::size_t stop = filled;
      while (at < stop) {
        unsigned char c = static_cast<unsigned char>(bytes[at++]);
        if (endsWord(c)) {
          if (c == '\n') {
            ++line;
            endedAtLineFeed = true;
          }
          ended = true;
          break;
        }
        if (n + 1 < size) buffer[n++] = lowerCase ? lowered(c) : static_cast<char>(c);
      }
      pos = at;
      if (!ended) {
        if (refillAndGet() == endOfData) break;
        --pos;
      }
    }
    buffer[n] = '\0';

    if (buffer[0] == '#' || (buffer[0] == '/' && buffer[1] == '/')) {
      // The comment runs to the end of the line it began on; when its first word already
      // ended at that line feed, the comment is over.
      if (!endedAtLineFeed) skipRestOfLine();
      continue;
    }
    if (n == 0) continue;  // a lone backspace or byte 255
    return true;
  }
}

bool tokenReader::readWord(char* buffer, std::size_t size) { return readWordInto<true>(buffer, size); }

bool tokenReader::readWordAsWritten(char* buffer, std::size_t size) { return readWordInto<false>(buffer, size); }

void tokenReader::peekWords(char* buffer, std::size_t size, int count) {
  if (size == 0) return;
  long start = tell();
  buffer[0] = '\0';
  std::size_t used = 0;
  char word[wordSize];
  for (int i = 0; i < count; ++i) {
    readWord(word);
    std::size_t len = std::strlen(word);
    // Append the word and one space, cutting at the end of the caller's buffer.
    for (std::size_t k = 0; k <= len && used + 1 < size; ++k) buffer[used++] = k < len ? word[k] : ' ';
    buffer[used] = '\0';
  }
  seekTo(start);

  // Trim blanks from both ends.
  std::size_t begin = 0;
  while (buffer[begin] && isBlank(static_cast<unsigned char>(buffer[begin]))) ++begin;
  std::size_t end = std::strlen(buffer);
  while (end > begin && isBlank(static_cast<unsigned char>(buffer[end - 1]))) --end;
  std::memmove(buffer, buffer + begin, end - begin);
  buffer[end - begin] = '\0';
}

bool tokenReader::isNumberWord(const char* word) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(word); *p; ++p)
    if (!(byteClasses.of[*p] & numberBit)) return false;
  return true;
}

double tokenReader::convertNumber(const char* word) { return convertNumber(word, word + std::strlen(word)); }

double tokenReader::convertNumber(const char* begin, const char* end) {
  // The quick route: a mantissa of at most 19 digits that fits in 53 bits, scaled by a
  // power of ten up to 10^22. Both are exact doubles, so one multiplication or division
  // rounds the exact value once, to the double that the general route finds too.
  const char* p = begin;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::uint64_t mantissa = 0;
  int digits = 0, fractionDigits = 0;
  for (; p < end && isDigit(*p); ++p, ++digits) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  if (p < end && *p == '.') {
    for (++p; p < end && isDigit(*p); ++p, ++digits, ++fractionDigits)
      mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  }
  if (digits == 0) return 0.0;
  if (digits > 19 || mantissa > (std::uint64_t{1} << 53)) return convertDecimal(begin, end);
  int exponent = 0;
  if (p < end && (*p == 'e' || *p == 'd' || *p == 'E' || *p == 'D')) {
    const char* q = p + 1;
    bool negativeExponent = false;
    if (q < end && (*q == '+' || *q == '-')) negativeExponent = *q++ == '-';
    int exponentDigits = 0;
    for (; q < end && isDigit(*q); ++q, ++exponentDigits) {
      if (exponentDigits >= 4) return convertDecimal(begin, end);
      exponent = exponent * 10 + (*q - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  double value = static_cast<double>(mantissa);
  if (mantissa != 0) {
    int scale = exponent - fractionDigits;
    if (scale < -22 || scale > 22) return convertDecimal(begin, end);
    value = scale >= 0 ? value * powersOfTen[scale] : value / powersOfTen[-scale];
  }
  return negative ? -value : value;
}

double tokenReader::convertDecimal(const char* begin, const char* end) {
  // Find the longest leading part of the form [sign] mantissa [exponent] and convert it
  // with from_chars, writing a 'd' exponent as 'e' in a copy.
  const char* p = begin;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* start = p;
  int digits = 0;
  while (p < end && isDigit(*p)) ++p, ++digits;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && isDigit(*p)) ++p, ++digits;
  }
  if (digits == 0) return 0.0;
  const char* stop = p;
  const char* exponent = nullptr;
  if (p < end && (*p == 'e' || *p == 'd' || *p == 'E' || *p == 'D')) {
    const char* q = p + 1;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    const char* expDigits = q;
    while (q < end && isDigit(*q)) ++q;
    if (q > expDigits) {  // an exponent needs a digit; otherwise it is not part of the number
      exponent = p;
      stop = q;
    }
  }
  // The copy is as long as the number, whatever buffer the word came from.
  std::string copy;
  if (exponent && *exponent != 'e' && *exponent != 'E') {
    copy.assign(start, stop);
    copy[static_cast<std::size_t>(exponent - start)] = 'e';
    start = copy.data();
    stop = copy.data() + copy.size();
  }
  double value = 0.0;
  if (std::from_chars(start, stop, value).ec == std::errc::result_out_of_range) {
    // Keep strtod's convention: overflow gives infinity, underflow the nearest tiny value.
    value = std::strtod(std::string(start, stop).c_str(), nullptr);
  }
  return negative ? -value : value;
}

bool tokenReader::readNumberInBuffer(double& out) {
  const char* bytes = data;
  std::size_t at = pos;
  // Most numbers in big files are plain decimals, [sign] digits [. digits], followed by
  // a blank: those are scanned and converted in one pass, the same way convertNumber's
  // quick route converts them. Anything else (an exponent, a sign inside, more digits
  // than that route takes, the buffer's end) goes through the scan below.
  {
    std::size_t q = at;
    const bool negative = q < filled && bytes[q] == '-';
    if (q < filled && (bytes[q] == '-' || bytes[q] == '+')) ++q;
    std::uint64_t mantissa = 0;
    int digits = 0, fractionDigits = 0;
    for (; q < filled && isDigit(bytes[q]) && digits < 20; ++q, ++digits)
      mantissa = mantissa * 10 + static_cast<unsigned>(bytes[q] - '0');
    if (q < filled && bytes[q] == '.') {
      for (++q; q < filled && isDigit(bytes[q]) && digits < 20; ++q, ++digits, ++fractionDigits)
        mantissa = mantissa * 10 + static_cast<unsigned>(bytes[q] - '0');
    }
    if (q < filled && digits > 0 && digits <= 19 && mantissa <= (std::uint64_t{1} << 53) &&
        endsWord(static_cast<unsigned char>(bytes[q]))) {
      double value = static_cast<double>(mantissa);
      if (mantissa != 0 && fractionDigits > 0) value /= powersOfTen[fractionDigits];
      out = negative ? -value : value;
      if (bytes[q] == '\n') ++line;
      pos = q + 1;  // the delimiter is consumed, as readWord does
      return true;
    }
  }
  while (at < filled && (byteClasses.of[static_cast<unsigned char>(bytes[at])] & numberBit)) ++at;
  // The word must end inside the buffer (at a delimiter or byte 255), or at the end of
  // the file; a word cut by the buffer's end, or one holding any other byte, goes the
  // general way.
  const bool ended = at < filled ? endsWord(static_cast<unsigned char>(bytes[at])) : reachedEnd;
  if (!ended || at == pos || at - pos >= wordSize) return false;
  out = convertNumber(bytes + pos, bytes + at);
  if (at < filled) {
    if (bytes[at] == '\n') ++line;
    ++at;  // the delimiter is consumed, as readWord does
  }
  pos = at;
  return true;
}

bool tokenReader::readIntInBuffer(int& out) {
  // Room for a sign, nine digits and the delimiter, so the scan needs no bounds tests;
  // nearer the buffer's end the general way reads the word.
  if (filled - pos < 11) return false;
  const char* bytes = data;
  std::size_t q = pos;
  const bool negative = bytes[q] == '-';
  if (negative || bytes[q] == '+') ++q;
  const std::size_t first = q;
  int value = 0;
  while (q - first < 9 && isDigit(bytes[q])) value = value * 10 + (bytes[q++] - '0');
  if (q == first || !endsWord(static_cast<unsigned char>(bytes[q]))) return false;
  out = negative ? -value : value;
  if (bytes[q] == '\n') ++line;
  pos = q + 1;  // the delimiter is consumed, as readWord does
  return true;
}

bool tokenReader::readNumber(double& out) {
  const long start = tell();
  const std::int64_t startLine = line;
  skipBlanks();
  if (readNumberInBuffer(out)) return true;
  return readNumberTheGeneralWay(out, start, startLine);
}

bool tokenReader::readNumberTheGeneralWay(double& out, long start, std::int64_t startLine) {
  if (pos < filled) {
    // A word whose first byte cannot be in a number is no number, and a word begins
    // here unless a comment or a lone delimiter does: nothing more to read to know it.
    const unsigned char first = static_cast<unsigned char>(data[pos]);
    if (!(byteClasses.of[first] & numberBit) && !endsWord(first) && first != '#' && first != '/') {
      seekTo(start);
      line = startLine;
      return false;
    }
  }
  char word[wordSize];
  // At the end of the file, as for a word that is not a number, nothing is consumed: the
  // blanks and comments passed on the way stay ahead, so a report shows the line read last.
  if (!readWord(word) || !isNumberWord(word)) {
    seekTo(start);
    line = startLine;
    return false;
  }
  out = convertNumber(word);
  return true;
}

bool tokenReader::readFloat(float& out) {
  double value;
  if (!readNumber(value)) return false;
  out = static_cast<float>(value);
  return true;
}

bool tokenReader::readInt(int& out) {
  const long start = tell();
  const std::int64_t startLine = line;
  skipBlanks();
  // Most ints in big files are a few digits and a blank: those go straight into the int,
  // which is the value the way through a double gives them.
  if (readIntInBuffer(out)) return true;
  double value;
  if (!readNumberInBuffer(value) && !readNumberTheGeneralWay(value, start, startLine)) return false;
  // Truncate toward zero, saturating where the value does not fit.
  if (!(value == value)) value = 0;  // NaN cannot arise from the grammar, but be safe
  if (value >= 2147483647.0)
    out = 2147483647;
  else if (value <= -2147483648.0)
    out = -2147483647 - 1;
  else
    out = static_cast<int>(value);
  return true;
}

void tokenReader::skipNumbers() {
  double value;
  while (readNumber(value)) {
  }
}

void tokenReader::seekTo(long position) {
  if (!file) return;
  if (position < 0) position = 0;
  long here = tell();
  if (position == here) return;
  if (position < here) {
    // Going back: every line feed stepped over is one line less.
    if (position >= bufferStart) {
      for (std::size_t i = static_cast<std::size_t>(position - bufferStart); i < pos; ++i)
        if (data[i] == '\n') --line;
      pos = static_cast<std::size_t>(position - bufferStart);
      return;
    }
    while (tell() > position) {
      unget();
      if (data[pos] == '\n') --line;
    }
    return;
  }
  // Going forward: every line feed read is one line more.
  while (tell() < position) {
    int c = get();
    if (c == endOfData) return;
    if (c == '\n') ++line;
  }
}

std::int64_t tokenReader::currentLineText(int& column, char* buffer) {
  buffer[0] = '\0';
  column = 0;
  if (!file) return line;
  const long here = tell();
  const std::int64_t savedLine = line;

  // The start of the current line: just after the last line feed before here. Searched
  // a buffer at a time, so that a line of any length costs one pass.
  long lineStart = 0;
  for (long chunkEnd = here; chunkEnd > 0;) {
    long from = chunkEnd - static_cast<long>(bufferSize);
    if (from < 0) from = 0;
    loadAt(from);
    std::size_t length = static_cast<std::size_t>(chunkEnd - from);
    if (length > filled) length = filled;
    if (const void* found = memrchr(data, '\n', length)) {
      lineStart = from + static_cast<long>(static_cast<const char*>(found) - data) + 1;
      break;
    }
    if (length == 0) break;  // the file shrank under us
    chunkEnd = from;
  }
  loadAt(lineStart);
  for (long p = lineStart; p < here && column < maxColumn; ++p) {
    int c = get();
    column += c == '\t' ? 4 : 1;
  }
  if (column > maxColumn) column = maxColumn;
  // From the start of the line, pass over line ends so an empty line shows the next
  // line that has text.
  loadAt(lineStart);
  std::int64_t number = savedLine;
  for (;;) {
    int c = get();
    if (c == '\n')
      ++number;
    else if (c == '\r' || c == '\f')
      continue;
    else {
      if (c != endOfData) unget();
      break;
    }
  }
  std::size_t n = 0;
  for (;;) {
    int c = get();
    if (c == endOfData || c == '\n' || c == '\r' || c == '\f') break;
    if (n + 1 >= lineTextSize) break;  // the rest of a long line is not shown
    buffer[n++] = static_cast<char>(c);
  }
  buffer[n] = '\0';

  loadAt(here);
  line = savedLine;
  return number;
}
