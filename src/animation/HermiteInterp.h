#pragma once

#include "animation/Interpolator.h"

// A cubic Hermite curve between each pair of keys, from the keys' values and tangents,
// with time reshaped by the keys' ease in and ease out. The tangents are derivatives
// with respect to the segment parameter and are given in the scene file.
class HermiteInterp : public Interpolator {
 public:
  bool parseKeyAttribute(tokenReader& reader, int keyIndex, const char* word) override;
  void update() override;
  vector4 segmentValueAt(float t) override;

  virtual void setKeyTangentIn(int index, const vector4& tangent);
  virtual void setKeyTangentOut(int index, const vector4& tangent);
  virtual void setKeyTangent(int index, const vector4& tangent);
  virtual vector4 keyTangentIn(int index);
  virtual vector4 keyTangentOut(int index);
  virtual vector4 keyTangent(int index);

  float averageSegmentDuration = 0;

 protected:
  // Reads the three numbers of a tangent word as a direction; false when one is missing.
  static bool readTangent(tokenReader& reader, vector4& tangent);
};
