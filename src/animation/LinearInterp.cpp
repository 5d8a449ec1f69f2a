/*
 * Places a point on the straight line between the two keys around a time, holding the end keys'
 * positions outside their time range.
 */
#include "animation/LinearInterp.h"

vector4 LinearInterp::segmentValueAt(float t) {
  if (nKeys == 0) return vector4(0, 0, 0, 1);
  if (nKeys == 1) return keys[0].value;
  const int i = segmentOf(t);
  const InterpolatorKey& a = keys[i];
  const InterpolatorKey& b = keys[i + 1];
  const float s = segmentParameter(t, a.time, b.time);
  return vector4((1 - s) * a.value.x + s * b.value.x, (1 - s) * a.value.y + s * b.value.y,
                 (1 - s) * a.value.z + s * b.value.z, 1);
}
