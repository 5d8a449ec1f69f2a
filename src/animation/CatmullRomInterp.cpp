/*
 * Builds smooth spline tangents from the key positions and two end conditions, leaving the curve
 * itself to HermiteInterp. Each edit runs the inherited version first, which changes the keys and
 * rebuilds the table with the old tangents; computeTangents then replaces the tangents and
 * rebuilds the table. Reading works the same way, because the end conditions can follow the last
 * key in the block.
 */
#include "animation/CatmullRomInterp.h"

#include <cstring>

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"

namespace {

// Keys closer together than this get a zero tangent, since dividing by their total chord length
// would make the weights meaningless.
constexpr float tinyLength = 1e-9f;

// The tangent at an end key from the chord next to it and the chord after that.
vector4 endTangent(CatmullRomInterp::Condition condition, const vector4& nearChord, const vector4& farChord) {
  switch (condition) {
    case CatmullRomInterp::linear:
      return nearChord;
    case CatmullRomInterp::quadratic: {
      const float nearLength = nearChord.length(), farLength = farChord.length();
      const float total = nearLength + farLength;
      // Lengths 1 (near) and 3 (far) give 2.25 * near - 0.25 * far; equal lengths give 1.5 * near
      // - 0.5 * far.
      if (total > tinyLength) return 3 * (farLength / total) * nearChord - (nearLength / total) * farChord;
      return vector4(0, 0, 0, 0);
    }
    case CatmullRomInterp::stop:
      break;
  }
  return vector4(0, 0, 0, 0);
}

bool conditionFromWord(const char* word, CatmullRomInterp::Condition& condition) {
  if (std::strcmp(word, "stop") == 0) condition = CatmullRomInterp::stop;
  else if (std::strcmp(word, "linear") == 0) condition = CatmullRomInterp::linear;
  else if (std::strcmp(word, "quadratic") == 0) condition = CatmullRomInterp::quadratic;
  else return false;
  return true;
}

}  // namespace

void CatmullRomInterp::computeTangents() {
  const int n = nKeys;
  auto chord = [this](int from) { return keys[from + 1].value - keys[from].value; };
  if (n == 1) {
    keys[0].tangentIn = keys[0].tangentOut = vector4(0, 0, 0, 0);
  } else if (n == 2) {
    // The one segment uses just these two tangents, so the end conditions have no effect here and
    // the outer tangents keep their old values.
    keys[0].tangentOut = keys[1].tangentIn = chord(0);
  } else if (n >= 3) {
    keys[0].tangentIn = keys[0].tangentOut = endTangent(beginCondition, chord(0), chord(1));
    for (int i = 1; i < n - 1; ++i) {
      const vector4 before = chord(i - 1), after = chord(i);
      const float lengthBefore = before.length(), lengthAfter = after.length();
      const float total = lengthBefore + lengthAfter;
      vector4 tangent(0, 0, 0, 0);
      // Lengths 1 and 3 give 0.75 * before + 0.25 * after, so the shorter chord counts more.
      if (total > tinyLength) tangent = (lengthAfter / total) * before + (lengthBefore / total) * after;
      keys[i].tangentIn = keys[i].tangentOut = tangent;
    }
    keys[n - 1].tangentIn = keys[n - 1].tangentOut = endTangent(endCondition, chord(n - 2), chord(n - 3));
  }
  // The table samples the curve through the tangents, so this must come last.
  update();
}

bool CatmullRomInterp::parseAttribute(tokenReader& reader, const char* word) {
  const bool begin = std::strcmp(word, "begincondition") == 0 || std::strcmp(word, "startcondition") == 0;
  if (!begin && std::strcmp(word, "endcondition") != 0) return false;
  wordBuffer condition;
  reader.readWord(condition);
  Condition value = quadratic;
  if (!conditionFromWord(condition, value)) {
    if (begin)
      reportError(reader, condition, "Unrecognized begin condition '%s' for Catmull Rom Interpolator", condition);
    reportError(reader, condition, "Unrecognized end condition '%s' for Catmull Rom Interpolator", condition);
  }
  (begin ? beginCondition : endCondition) = value;
  return true;
}

void CatmullRomInterp::setKeyValue(int index, const vector4& value) {
  HermiteInterp::setKeyValue(index, value);
  computeTangents();
}

void CatmullRomInterp::setKeyTime(int index, float time) {
  // A new time can reorder the keys and so change which ones are neighbours.
  HermiteInterp::setKeyTime(index, time);
  computeTangents();
}

void CatmullRomInterp::setKey(int index, float time, const vector4& value) {
  HermiteInterp::setKey(index, time, value);
  computeTangents();
}

int CatmullRomInterp::addKey(float time, const vector4& value) {
  int index = HermiteInterp::addKey(time, value);
  computeTangents();
  return index;
}

void CatmullRomInterp::removeKey(int index) {
  HermiteInterp::removeKey(index);
  computeTangents();
}

void CatmullRomInterp::removeKeysNear(float time, float tolerance, bool allKeys) {
  HermiteInterp::removeKeysNear(time, tolerance, allKeys);
  computeTangents();
}

void CatmullRomInterp::read(tokenReader& reader) {
  // Tangent words are still accepted through the inherited parseKeyAttribute, but computeTangents
  // overwrites them when there are three or more keys.
  HermiteInterp::read(reader);
  computeTangents();
}
