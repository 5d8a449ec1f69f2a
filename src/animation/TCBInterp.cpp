/*
 * Shapes a spline by three numbers per key, turning them and the chords to the neighbouring keys
 * into tangents for HermiteInterp's curve. Edits let the inherited version change the keys first
 * and then call computeTangents, which finishes with update. Reading also waits until every key is
 * known, since a tangent depends on keys that come later in the block.
 */
#include "animation/TCBInterp.h"

#include <cstdio>
#include <cstring>

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"

namespace {

// The tangent at an end key from the chord next to it and the chord after that.
vector4 endTangent(const InterpolatorKey& key, const vector4& nearChord, const vector4& farChord) {
  // With all three numbers 0 this gives 1.5 * near - 0.5 * far; a tension of 1 gives a zero
  // tangent.
  const float t = key.tension, c = key.continuity, b = key.bias;
  return (1 - t) / 2 * (3 * (1 + c) * (1 + b) * nearChord - (1 - c) * (1 - b) * farChord);
}

}  // namespace

void TCBInterp::computeTangents() {
  const int n = nKeys;
  auto chord = [this](int from) { return keys[from + 1].value - keys[from].value; };
  if (n == 1) {
    keys[0].tangentIn = keys[0].tangentOut = vector4(0, 0, 0, 0);
  } else if (n == 2) {
    // Tension, continuity and bias play no part with two keys: both tangents are the chord, which
    // makes the path straight.
    keys[0].tangentOut = keys[1].tangentIn = chord(0);
  } else if (n >= 3) {
    keys[0].tangentIn = keys[0].tangentOut = endTangent(keys[0], chord(0), chord(1));
    for (int i = 1; i < n - 1; ++i) {
      InterpolatorKey& key = keys[i];
      const float t = key.tension, c = key.continuity, b = key.bias;
      const vector4 before = chord(i - 1), after = chord(i);
      // All zeros give half of each chord on both sides. Continuity 1 alone makes tangentIn equal
      // to after and tangentOut equal to before, a corner; bias 1 alone makes both equal to
      // before. The chords are not weighted by length or time.
      key.tangentIn = (1 - t) / 2 * ((1 - c) * (1 + b) * before + (1 + c) * (1 - b) * after);
      key.tangentOut = (1 - t) / 2 * ((1 + c) * (1 + b) * before + (1 - c) * (1 - b) * after);
    }
    keys[n - 1].tangentIn = keys[n - 1].tangentOut = endTangent(keys[n - 1], chord(n - 2), chord(n - 3));
  }
  update();
}

// Replaces the inherited parser without calling it, so the tangent words "vin", "vout" and "v" are
// not recognised in these keys.
bool TCBInterp::parseKeyAttribute(tokenReader& reader, int keyIndex, const char* word) {
  InterpolatorKey& key = keys[keyIndex];
  if (std::strcmp(word, "tension") == 0) {
    if (!reader.readFloat(key.tension)) reportErrorHere(reader, "Tension command in TCB spline must be followed by a value.");
  } else if (std::strcmp(word, "continuity") == 0) {
    if (!reader.readFloat(key.continuity))
      reportErrorHere(reader, "Continuity command in TCB spline must be followed by a value.");
  } else if (std::strcmp(word, "bias") == 0) {
    if (!reader.readFloat(key.bias)) reportErrorHere(reader, "Bias command in TCB spline must be followed by a value.");
  } else if (std::strcmp(word, "tcb") == 0) {
    // The order in the file is tension, continuity, bias. If the third number is missing, found is
    // 2, the count given in the message.
    float* fields[] = {&key.tension, &key.continuity, &key.bias};
    for (int found = 0; found < 3; ++found) {
      if (!reader.readFloat(*fields[found]))
        reportErrorHere(reader, "TCB command in TCB spline must be followed by three values.\nOnly %d values found.",
                        found);
    }
  } else {
    return false;
  }
  return true;
}

void TCBInterp::setKeyTension(int index, float value) {
  if (index < 0) return;
  if (index >= nKeys) {
    std::printf("Tried to set key tension above nKeys = %d; Command ignored.\n", nKeys);
    return;
  }
  keys[index].tension = value;
  // The numbers act through the tangents alone, so update by itself would leave the curve
  // unchanged.
  computeTangents();
}

void TCBInterp::setKeyContinuity(int index, float value) {
  if (index < 0) return;
  if (index >= nKeys) {
    std::printf("Tried to set key continuity above nKeys = %d; Command ignored.\n", nKeys);
    return;
  }
  keys[index].continuity = value;
  computeTangents();
}

void TCBInterp::setKeyBias(int index, float value) {
  if (index < 0) return;
  if (index >= nKeys) {
    std::printf("Tried to set key bias above nKeys = %d; Command ignored.\n", nKeys);
    return;
  }
  keys[index].bias = value;
  computeTangents();
}

float TCBInterp::keyTension(int index) { return inKeyArray(index) ? keys[index].tension : 0.0f; }

float TCBInterp::keyContinuity(int index) { return inKeyArray(index) ? keys[index].continuity : 0.0f; }

float TCBInterp::keyBias(int index) { return inKeyArray(index) ? keys[index].bias : 0.0f; }

// Moving a key alters the chords on both sides, and an end key's tangent depends on positions up
// to two keys away, so all tangents are redone.
void TCBInterp::setKeyValue(int index, const vector4& value) {
  HermiteInterp::setKeyValue(index, value);
  computeTangents();
}

// If the new time reorders the keys, each key's three numbers travel with it, but its neighbours
// change.
void TCBInterp::setKeyTime(int index, float time) {
  HermiteInterp::setKeyTime(index, time);
  computeTangents();
}

void TCBInterp::setKey(int index, float time, const vector4& value) {
  HermiteInterp::setKey(index, time, value);
  computeTangents();
}

int TCBInterp::addKey(float time, const vector4& value) {
  // Computing tangents moves no keys, so the index stays valid.
  int index = HermiteInterp::addKey(time, value);
  computeTangents();
  return index;
}

void TCBInterp::removeKey(int index) {
  HermiteInterp::removeKey(index);
  computeTangents();
}

void TCBInterp::removeKeysNear(float time, float tolerance, bool allKeys) {
  HermiteInterp::removeKeysNear(time, tolerance, allKeys);
  computeTangents();
}

void TCBInterp::read(tokenReader& reader) {
  // The table built by the inherited read used zero tangents, so it has to be rebuilt by
  // computeTangents.
  HermiteInterp::read(reader);
  computeTangents();
}
