#include "shaders/blockNumbers.h"

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"

namespace {

// Ends the program when the number was not there or is negative; `before` is where the
// reader stood before it.
void check(tokenReader& reader, bool read, bool negativeNumber, long before, const char* missing,
           const char* negative) {
  if (!read) reportErrorHere(reader, "%s", missing);
  if (negativeNumber) {
    reader.seekTo(before);
    reader.skipBlanks();
    reportErrorHere(reader, "%s", negative);
  }
}

}  // namespace

void readNonNegative(tokenReader& reader, int& value, const char* missing, const char* negative) {
  long before = reader.tell();
  bool read = reader.readInt(value);
  check(reader, read, read && value < 0, before, missing, negative);
}

void readNonNegative(tokenReader& reader, float& value, const char* missing, const char* negative) {
  long before = reader.tell();
  bool read = reader.readFloat(value);
  check(reader, read, read && value < 0, before, missing, negative);
}

void readPoint(tokenReader& reader, vector4& point, const char* missing) {
  float xyzw[4] = {0, 0, 0, 1};
  readNumbers(reader, xyzw, 3, missing, 1);
  point = vector4(xyzw[0], xyzw[1], xyzw[2], xyzw[3]);
}
