/*
 * Turns a type word from the scene file into the matching Interpolator subclass, then lets that
 * object read its own block from the same reader.
 */
#include "animation/createInterpolator.h"

#include <cstring>

#include "animation/CatmullRomInterp.h"
#include "animation/HermiteInterp.h"
#include "animation/LinearInterp.h"
#include "animation/TCBInterp.h"
#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"

std::unique_ptr<Interpolator> createInterpolator(tokenReader& reader) {
  wordBuffer word;
  reader.readWord(word);
  std::unique_ptr<Interpolator> interpolator;
  // The first two words must match exactly, while the last two match by prefix, so "catmullrom"
  // also gives a CatmullRomInterp.
  if (std::strcmp(word, "linear") == 0) interpolator = std::make_unique<LinearInterp>();
  else if (std::strcmp(word, "hermite") == 0) interpolator = std::make_unique<HermiteInterp>();
  else if (std::strncmp(word, "catmull", 7) == 0) interpolator = std::make_unique<CatmullRomInterp>();
  else if (std::strncmp(word, "tcb", 3) == 0) interpolator = std::make_unique<TCBInterp>();
  else reportError(reader, word, "Unknown interpolator type");
  interpolator->read(reader);
  return interpolator;
}
