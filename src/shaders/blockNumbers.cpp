/*
 * Reads the numbers of a block and ends the program with the caller's message when one is absent
 * or not allowed. The readers note the position first, then read, then let check() choose between
 * the two messages. The int readers go through readWholeNumber(), which reports a fraction or an
 * overflow through a flag instead of failing.
 */
#include "shaders/blockNumbers.h"

#include <cmath>

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/offscreenContext.h"

namespace {

// Ends the program when the number was not there or is not allowed; `before` is where
// the reader stood before it.
void check(tokenReader& reader, bool read, bool refused, long before, const char* missing, const char* refusal) {
  if (!read) reportErrorHere(reader, "%s", missing);
  if (refused) {
    // Going back and then over the blanks puts the caret on the refused number itself, not after
    // it.
    reader.seekTo(before);
    reader.skipBlanks();
    reportErrorHere(reader, "%s", refusal);
  }
}

}  // namespace

bool readWholeNumber(tokenReader& reader, int& value, bool& whole) {
  double number = 0;
  if (!reader.readNumber(number)) return false;
  whole = std::trunc(number) == number && number >= -2147483648.0 && number <= 2147483647.0;
  // NaN and numbers beyond int are sorted out first, because casting them to int is undefined. 2.5
  // gives 2 and 3e9 gives 2147483647, both with `whole` false.
  if (!(number == number))
    value = 0;
  else if (number >= 2147483647.0)
    value = 2147483647;
  else if (number <= -2147483648.0)
    value = -2147483647 - 1;
  else
    value = static_cast<int>(number);
  return true;
}

void readNonNegative(tokenReader& reader, int& value, const char* missing, const char* negative) {
  long before = reader.tell();
  bool whole = false;
  bool read = readWholeNumber(reader, value, whole);
  // `whole` must be tested too: -0.5 is truncated to 0 and would pass as not negative.
  check(reader, read, read && (!whole || value < 0), before, missing, negative);
}

void readNonNegative(tokenReader& reader, float& value, const char* missing, const char* negative) {
  long before = reader.tell();
  bool read = reader.readFloat(value);
  check(reader, read, read && value < 0, before, missing, negative);
}

void readSlot(tokenReader& reader, int& slot, const char* missing, const char* outOfRange) {
  long before = reader.tell();
  bool whole = false;
  bool read = readWholeNumber(reader, slot, whole);
  check(reader, read, read && (!whole || slot < 0 || slot >= offscreenContext::slotCount), before, missing,
        outOfRange);
}

void readPoint(tokenReader& reader, vector4& point, const char* missing) {
  float xyzw[4] = {0, 0, 0, 1};
  // Three numbers are required and one is optional; without it w keeps the 1 set above.
  readNumbers(reader, xyzw, 3, missing, 1);
  point = vector4(xyzw[0], xyzw[1], xyzw[2], xyzw[3]);
}
