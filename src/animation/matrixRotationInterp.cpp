/*
 * Builds a time-varying matrix from three interpolators, which read fills in file order and
 * valueAt samples at one common time.
 */
#include "animation/matrixRotationInterp.h"

#include <cstring>

#include "animation/createInterpolator.h"
#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"

void matrixRotationInterp::read(tokenReader& reader) {
  wordBuffer word;
  for (int j = 0; j < columnCount; ++j) {
    reader.readWord(word);
    // j equals the columns already read, so a wrong word in place of the second reports 1.
    if (std::strcmp(word, "column") != 0)
      reportErrorHere(reader, "A matrixRotationInterp must contain 3 columns.  Only found %d\n", j);
    columns[j] = createInterpolator(reader);
  }
}

matrix matrixRotationInterp::valueAt(float t) const {
  matrix m(4, 4, 0.0f);
  m(3, 3) = 1;
  for (int j = 0; j < columnCount; ++j) {
    if (!columns[j]) continue;
    vector4 v = columns[j]->valueAt(t);
    m(0, j) = v.x;
    m(1, j) = v.y;
    m(2, j) = v.z;
  }
  return m;
}
