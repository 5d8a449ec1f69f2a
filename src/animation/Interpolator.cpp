/*
 * Keeps the keys, looks up the segment for a time and measures the curve so that chosen segments
 * can run at constant speed. Edits and reading change the keys and then call update, which samples
 * the subclass's segmentValueAt into the table and stores each key's arcLength. valueAt consults
 * that table for constant segments and otherwise asks segmentValueAt directly. Because update
 * evaluates the curve, whatever a subclass's curve depends on must be ready before it runs.
 */
#include "animation/Interpolator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"

namespace {

void printSetAboveCount(int count) {
  std::printf("Tried to set key position above nKeys = %d; Command ignored.\n", count);
}

}  // namespace

// Needs the keys in time order. Times outside the keys fall to the first or last segment. With
// keys at 0, 1 and 4, t = 1 gives segment 1, and so does t = 4, because the last key starts no
// segment.
int Interpolator::segmentOf(float t) const {
  const int n = nKeys;
  if (n < 2) return 0;
  if (t < keys[0].time) return 0;
  if (t > keys[n - 1].time) return n - 2;
  int lo = 0, hi = n - 1;
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    if (t < keys[mid].time) hi = mid;
    else lo = mid;
  }
  return std::clamp(lo, 0, n - 2);
}

vector4 Interpolator::valueAt(float t) {
  const int i = segmentOf(t);
  if (nKeys < 2 || !keys[i].constant) return segmentValueAt(t);
  // The table must cover this segment; it does whenever update ran after the last change.
  const std::size_t first = static_cast<std::size_t>(i) * samplesPerSegment;
  // A segment needs the samples at both of its ends: segment 2 uses entries 200 to 300, so the
  // table must hold at least 301.
  if (arcLengthTable.size() < first + samplesPerSegment + 1) return segmentValueAt(t);

  const InterpolatorKey& a = keys[i];
  const InterpolatorKey& b = keys[i + 1];
  const float duration = b.time - a.time;
  // Avoids a division by zero below; two keys at the same time form a step that segmentValueAt
  // handles itself.
  if (duration == 0) return segmentValueAt(t);

  // The length reached at t if the segment ran at constant speed, and the time at
  // which the curve reaches that length.
  const float target = a.arcLength + (b.arcLength - a.arcLength) * (t - a.time) / duration;
  // If the segment goes from length 2 to 6 over times 0 to 4, t = 1 gives a target of 3. The
  // search narrows to the sample step around that length.
  std::size_t lo = first, hi = first + samplesPerSegment;
  while (hi - lo > 1) {
    std::size_t mid = (lo + hi) / 2;
    if (target < arcLengthTable[mid].length) hi = mid;
    else lo = mid;
  }
  const ArcLengthEntry& e = arcLengthTable[lo];
  const ArcLengthEntry& f = arcLengthTable[lo + 1];
  const float span = f.length - e.length;
  // A sample step of zero length (the curve stands still) gives no time to interpolate.
  const float time = span != 0 ? e.time + (target - e.length) / span * (f.time - e.time) : e.time;
  return segmentValueAt(time);
}

vector4 Interpolator::velocityAt(float t, float h) {
  if (nKeys == 0) return vector4(0, 0, 0, 0);
  const float first = keys[0].time, last = keys[nKeys - 1].time;
  // Sampling through valueAt means the velocity includes constant-speed reshaping.
  vector4 ahead = valueAt(std::min(t + h, last));
  vector4 behind = valueAt(std::max(t - h, first));
  vector4 v = (ahead - behind) / (2 * h);
  v.w = 0;
  return v;
}

vector4 Interpolator::accelerationAt(float t, float h) {
  if (nKeys == 0) return vector4(0, 0, 0, 0);
  const float first = keys[0].time, last = keys[nKeys - 1].time;
  vector4 ahead = valueAt(std::min(t + 2 * h, last));
  vector4 behind = valueAt(std::max(t - 2 * h, first));
  vector4 here = valueAt(t);
  // The samples lie 2h from t, hence the divisor (2h) squared. For a coordinate equal to t
  // squared, t = 2 and h = 0.5 give (9 + 1 - 8) / 1 = 2.
  vector4 a = ((ahead + behind) - 2.0f * here) / (4 * h * h);
  a.w = 0;
  return a;
}

void Interpolator::setKeyValue(int index, const vector4& value) {
  if (index < 0) return;
  if (index >= nKeys) {
    printSetAboveCount(nKeys);
    return;
  }
  // The given w is ignored, not divided out as it is in read.
  keys[index].value = vector4(value.x, value.y, value.z, 1);
  update();
}

void Interpolator::setKeyTime(int index, float time) {
  if (index < 0) return;
  if (index >= nKeys) {
    printSetAboveCount(nKeys);
    return;
  }
  keys[index].time = time;
  // Sorting may move the key, so the caller's index can refer to another key afterwards.
  sortKeys();
  update();
}

void Interpolator::setKeyConstant(int index, bool constant) {
  // The limit here is the array size, not nKeys, and nothing is printed. addKey and read reset
  // this flag before a slot is used for a new key.
  if (!inKeyArray(index)) return;
  keys[index].constant = constant;
  update();
}

void Interpolator::setKey(int index, float time, const vector4& value) {
  if (index < 0) return;
  if (index >= nKeys) {
    printSetAboveCount(nKeys);
    return;
  }
  // Both fields are written before sorting, while the index still refers to this key.
  keys[index].time = time;
  keys[index].value = vector4(value.x, value.y, value.z, 1);
  sortKeys();
  update();
}

int Interpolator::addKey(float time, const vector4& value) {
  if (nKeys >= maxKeys) {
    std::printf("Cannot add more than %d to interpolator; Command ignored.\n", maxKeys);
    return -1;
  }
  InterpolatorKey& key = keys[nKeys++];
  // The slot may still hold a removed key's settings, which the new key must not inherit.
  key = InterpolatorKey{};
  key.time = time;
  key.value = vector4(value.x, value.y, value.z, 1);
  sortKeys();
  update();

  // The new key is one of the two keys of the segment that holds its time.
  const int i = segmentOf(time);
  for (int k = i; k <= i + 1 && k < nKeys; ++k)
    if (std::fabs(keys[k].time - time) <= 0.01f) return k;
  return -1;
}

void Interpolator::removeKey(int index) {
  if (index >= 0 && index < nKeys) {
    // Closes the gap and keeps the time order, so no sort is needed. An index out of range removes
    // nothing.
    std::move(keys.begin() + index + 1, keys.begin() + nKeys, keys.begin() + index);
    --nKeys;
  }
  update();
}

void Interpolator::removeKeysNear(float time, float tolerance, bool allKeys) {
  // After a removal the walk goes on with the key after the one that moved into the
  // freed place.
  for (int i = 0; i < nKeys; ++i) {
    // The comparison is strict, so a tolerance of 0 removes nothing, not even a key at exactly
    // this time.
    if (std::fabs(keys[i].time - time) < tolerance) {
      std::move(keys.begin() + i + 1, keys.begin() + nKeys, keys.begin() + i);
      --nKeys;
      if (!allKeys) break;
    }
  }
  update();
}

void Interpolator::setKeyEaseIn(int index, float value) {
  if (!inKeyArray(index)) return;
  keys[index].easeIn = value;
  // Eases change how a Hermite curve maps time to position, so the old samples no longer fit.
  update();
}

void Interpolator::setKeyEaseOut(int index, float value) {
  if (!inKeyArray(index)) return;
  keys[index].easeOut = value;
  update();
}

float Interpolator::keyTime(int index) { return inKeyArray(index) ? keys[index].time : 0.0f; }

vector4 Interpolator::keyValue(int index) { return inKeyArray(index) ? keys[index].value : vector4(0, 0, 0, 1); }

bool Interpolator::keyConstant(int index) { return inKeyArray(index) && keys[index].constant; }

// Works one word ahead: each key's loop stops on a word it doesn't own and leaves it in the buffer
// for the next check. The table is built once, after the keys and the block's attributes are
// known.
void Interpolator::read(tokenReader& reader) {
  int count = 0;
  if (!reader.readInt(count)) reportErrorHere(reader, "Interpolator object must begin with a key count");
  if (count < 0) reportErrorHere(reader, "Interpolator key count %d cannot be negative", count);
  if (count > maxKeys)
    reportErrorHere(reader, "Interpolator key count %d is too large; an interpolator holds at most %d keys", count,
                    maxKeys);
  nKeys = count;

  wordBuffer word;
  reader.readWord(word);
  for (int k = 0; k < count; ++k) {
    const bool lastKey = k == count - 1;
    if (!equals(word, "key")) reportErrorHere(reader, "Each key must begin with the keyword 'key'");
    InterpolatorKey& key = keys[k];
    if (!reader.readFloat(key.time)) reportErrorHere(reader, "Key %d must begin with a time", k);
    // The object may have been read or edited before, so the settings of the old key in this slot
    // are cleared.
    key.tangentIn = vector4(0, 0, 0, 0);
    key.tangentOut = vector4(0, 0, 0, 0);
    key.tension = key.continuity = key.bias = 0;
    key.easeIn = key.easeOut = 0;
    key.constant = false;

    for (;;) {
      reader.readWord(word);
      if (startsWith(word, "val") || startsWith(word, "pos")) {
        float x, y, z, w;
        if (!reader.readFloat(x) || !reader.readFloat(y) || !reader.readFloat(z))
          reportErrorHere(reader, "Not enough coordinates for key %d", k);
        // The fourth number is optional and scales the others: 2 4 6 2 stores (1, 2, 3), while 2 4
        // 6 stores (2, 4, 6).
        if (!reader.readFloat(w)) w = 1;
        key.value = vector4(x / w, y / w, z / w, 1);
      } else if (equals(word, "constant")) {
        key.constant = true;
      } else if (equals(word, "easein")) {
        if (!reader.readFloat(key.easeIn))
          reportErrorHere(reader,
                          "The value for a key's ease in must be a floating point value (preferrably between -1 and 1");
      } else if (equals(word, "easeout")) {
        if (!reader.readFloat(key.easeOut))
          reportErrorHere(reader,
                          "The value for a key's ease out must be a floating point value (preferrably between -1 and 1");
      } else if (equals(word, "key") || equals(word, "end")) {
        break;
      } else if (!parseKeyAttribute(reader, k, word)) {
        if (lastKey) break;  // the word starts the interpolator's own attributes
        reportError(reader, word, "Unknown token '%s' for Interpolator key %d", word, k);
      }
    }
    if (equals(word, "end") && !lastKey) reportErrorHere(reader, "End reached before all keys were found");
  }

  // Starts with the word that ended the last key, or the first word after a count of 0.
  // parseAttribute must consume its own arguments, since the next word read is taken as a new
  // attribute.
  while (!equals(word, "end")) {
    if (!parseAttribute(reader, word)) reportError(reader, word, "Invalid attribute '%s' for interpolator object", word);
    reader.readWord(word);
  }
  update();
}

// The base class knows no extra words; false makes read treat the word as foreign to the key.
bool Interpolator::parseKeyAttribute(tokenReader&, int, const char*) { return false; }

bool Interpolator::parseAttribute(tokenReader&, const char*) { return false; }

void Interpolator::update() {
  if (nKeys == 0) {
    arcLengthTable.clear();
    return;
  }
  const int n = nKeys;
  // Neighbouring segments share their boundary sample, so 3 keys need 2 * 100 + 1 = 201 entries
  // and a single key needs one.
  arcLengthTable.assign(static_cast<std::size_t>(n - 1) * samplesPerSegment + 1, ArcLengthEntry{0, 0});
  arcLengthTable[0] = {keys[0].time, 0};
  vector4 previous = segmentValueAt(keys[0].time);
  std::size_t e = 0;
  for (int k = 0; k + 1 < n; ++k) {
    const float dt = (keys[k + 1].time - keys[k].time) / samplesPerSegment;
    for (int j = 0; j < samplesPerSegment; ++j, ++e) {
      const float t = arcLengthTable[e].time + dt;
      vector4 p = segmentValueAt(t);
      // The length is a sum of straight steps between samples, an approximation that slightly
      // undercuts a bent curve.
      arcLengthTable[e + 1] = {t, arcLengthTable[e].length + (p - previous).length()};
      previous = p;
    }
  }
  // Entry i * samplesPerSegment is the sample at key i.
  for (int i = 0; i < n; ++i) keys[i].arcLength = arcLengthTable[static_cast<std::size_t>(i) * samplesPerSegment].length;
}

float Interpolator::segmentParameter(float t, float start, float end) {
  const float duration = end - start;
  if (duration == 0) return t < start ? 0.0f : 1.0f;
  const float s = (t - start) / duration;
  // A segment from 2 to 4 gives 0.25 at t = 2.5 and 1 at t = 5.
  return s > 0 ? std::min(s, 1.0f) : 0.0f;  // a NaN time gives 0
}

// Sweeping from the end carries a key just appended by addKey to its place in one pass; a further
// pass finds nothing to swap and ends the loop.
void Interpolator::sortKeys() {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = nKeys - 1; i > 0; --i) {
      if (keys[i].time < keys[i - 1].time) {
        std::swap(keys[i], keys[i - 1]);
        swapped = true;
      }
    }
  }
}
