/*
 * Turns the reader's next words into float groups, colours or whole numbers; colours go through
 * readNumbers, while whole numbers read their word twice, for value and spelling.
 */
#include "language/wordReading.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "language/sceneFileReports.h"

void readNumbers(tokenReader& reader, float* out, int count, const char* message, int optional) {
  constexpr int most = 16;  // a homogeneous matrix
  float values[most];
  if (count > most) count = most;
  for (int i = 0; i < count; ++i)
    if (!reader.readFloat(values[i])) reportErrorHere(reader, "%s", message);
  for (int i = 0; i < count; ++i) out[i] = values[i];
  // A failed read leaves the reader before the word, so later rounds fail on it too and out stays
  // untouched.
  for (int i = count; i < count + optional; ++i) {
    float value;
    if (reader.readFloat(value)) out[i] = value;
  }
}

void readColor(tokenReader& reader, float (&rgba)[4], const char* message) {
  // Alpha is preset, so "1 0 0" gives 1 0 0 1.
  float color[4] = {0, 0, 0, 1};
  readNumbers(reader, color, 3, message, 1);
  std::memcpy(rgba, color, sizeof color);
}

bool readWholeNumber(tokenReader& reader, wholeNumber& number) {
  const long start = reader.tell();
  double value;
  if (!reader.readNumber(value)) return false;
  // The same word again, as written; it ends where the number ended.
  reader.seekTo(start);
  reader.readWordAsWritten(number.written);
  number.value = value;
  // The range is tested before the cast, which is undefined beyond an int: 2.5 and 1e30 give asInt
  // 0, -3.0 gives -3.
  number.whole = std::isfinite(value) && value == std::trunc(value) && value >= INT_MIN && value <= INT_MAX;
  number.asInt = number.whole ? static_cast<int>(value) : 0;
  return true;
}
