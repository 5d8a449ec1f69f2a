/*
 * Evaluates a curve between two keys in two stages: the time fraction is first reshaped by the
 * eases, then used to blend the keys' positions and tangents. The ease stage depends on the
 * average segment duration, which update refreshes before the inherited update samples the curve.
 * Every tangent setter ends in update, so that the table follows the new shape.
 */
#include "animation/HermiteInterp.h"

#include <cstdio>
#include <cstring>

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"

namespace {

// Clears w so that positions and tangents can be weighted and summed alike; segmentValueAt puts w
// = 1 back at the end.
vector4 direction(const vector4& v) { return vector4(v.x, v.y, v.z, 0); }

}  // namespace

// Leaves the tangent unchanged unless all three numbers are read.
bool HermiteInterp::readTangent(tokenReader& reader, vector4& tangent) {
  float x, y, z;
  if (!reader.readFloat(x) || !reader.readFloat(y) || !reader.readFloat(z)) return false;
  tangent = vector4(x, y, z, 0);
  return true;
}

// Words apply in file order, so a "vin" after "v" replaces just the incoming side. A false return
// means nothing was read from the reader.
bool HermiteInterp::parseKeyAttribute(tokenReader& reader, int keyIndex, const char* word) {
  InterpolatorKey& key = keys[keyIndex];
  vector4 tangent(0, 0, 0, 0);
  if (std::strcmp(word, "vin") == 0 || std::strcmp(word, "v0") == 0) {
    if (!readTangent(reader, tangent)) reportErrorHere(reader, "Not enough coordinates for v0 in key %d", keyIndex);
    key.tangentIn = tangent;
  } else if (std::strcmp(word, "vout") == 0 || std::strcmp(word, "v1") == 0) {
    if (!readTangent(reader, tangent)) reportErrorHere(reader, "Not enough coordinates for v1 in key %d", keyIndex);
    key.tangentOut = tangent;
  } else if (std::strcmp(word, "v") == 0) {
    if (!readTangent(reader, tangent))
      reportErrorHere(reader, "Not enough coordinates for vector 'v' in key %d", keyIndex);
    key.tangentIn = key.tangentOut = tangent;
  } else {
    return false;
  }
  return true;
}

void HermiteInterp::update() {
  // The mean key-to-key duration, summed segment by segment.
  averageSegmentDuration = 0;
  if (nKeys > 1) {
    float sum = 0;
    for (int i = 0; i + 1 < nKeys; ++i) sum += keys[i + 1].time - keys[i].time;
    averageSegmentDuration = sum / static_cast<float>(nKeys - 1);
  }
  // The inherited update calls segmentValueAt, which needs the new average.
  Interpolator::update();
}

vector4 HermiteInterp::segmentValueAt(float t) {
  if (nKeys == 0) return vector4(0, 0, 0, 1);
  if (nKeys == 1) return keys[0].value;
  const int i = segmentOf(t);
  const InterpolatorKey& a = keys[i];
  const InterpolatorKey& b = keys[i + 1];
  const float duration = b.time - a.time;
  const float s = segmentParameter(t, a.time, b.time);

  // Ease: a one-dimensional Hermite curve from 0 to 1 whose end slopes are the keys'
  // eases, scaled by how long this segment is against the average.
  const float relative = averageSegmentDuration != 0 ? duration / averageSegmentDuration : 1.0f;
  // With eases 0 and a segment of average duration both slopes are 1 and u equals s. With eases 1
  // both slopes are 0, and s = 0.25 gives u = 0.15625. Steep slopes can carry u outside 0 to 1.
  const float m0 = (1 - a.easeOut) * relative;
  const float m1 = (1 - b.easeIn) * relative;
  const float s2 = s * s, s3 = s2 * s;
  const float u = (3 * s2 - 2 * s3) + m0 * (s3 - 2 * s2 + s) + m1 * (s3 - s2);

  const float u2 = u * u, u3 = u2 * u;
  const float h00 = 2 * u3 - 3 * u2 + 1;
  const float h01 = 3 * u2 - 2 * u3;
  const float h10 = u3 - 2 * u2 + u;
  const float h11 = u3 - u2;
  // At u = 0 this is a's position and at u = 1 it is b's; the curve leaves a along tangentOut and
  // reaches b along tangentIn.
  vector4 p = h00 * direction(a.value) + h01 * direction(b.value) + h10 * a.tangentOut + h11 * b.tangentIn;
  p.w = 1;
  return p;
}

void HermiteInterp::setKeyTangentIn(int index, const vector4& tangent) {
  if (index < 0) return;
  if (index >= nKeys) {
    std::printf("Tried to set key in vector above nKeys = %d; Command ignored.\n", nKeys);
    return;
  }
  keys[index].tangentIn = direction(tangent);
  update();
}

void HermiteInterp::setKeyTangentOut(int index, const vector4& tangent) {
  if (index < 0) return;
  if (index >= nKeys) {
    std::printf("Tried to set key position above nKeys = %d; Command ignored.\n", nKeys);
    return;
  }
  keys[index].tangentOut = direction(tangent);
  update();
}

// Replaces both sides at once, which removes any corner made by separate in and out tangents.
void HermiteInterp::setKeyTangent(int index, const vector4& tangent) {
  if (index < 0) return;
  if (index >= nKeys) {
    std::printf("Tried to set key position above nKeys = %d; Command ignored.\n", nKeys);
    return;
  }
  keys[index].tangentIn = keys[index].tangentOut = direction(tangent);
  update();
}

vector4 HermiteInterp::keyTangentIn(int index) { return inKeyArray(index) ? keys[index].tangentIn : vector4(0, 0, 0, 0); }

vector4 HermiteInterp::keyTangentOut(int index) {
  return inKeyArray(index) ? keys[index].tangentOut : vector4(0, 0, 0, 0);
}

// Where the two sides differ, this reports the incoming one.
vector4 HermiteInterp::keyTangent(int index) { return keyTangentIn(index); }
