#pragma once

#include "animation/HermiteInterp.h"

// A Hermite spline whose tangents come from the neighbouring keys, each chord weighted
// by the length of the other, with a chosen condition at either end.
class CatmullRomInterp : public HermiteInterp {
 public:
  enum Condition { stop = 0, linear = 1, quadratic = 2 };

  void setKeyValue(int index, const vector4& value) override;
  void setKeyTime(int index, float time) override;
  void setKey(int index, float time, const vector4& value) override;
  int addKey(float time, const vector4& value) override;
  void removeKey(int index) override;
  void removeKeysNear(float time, float tolerance, bool allKeys) override;
  void read(tokenReader& reader) override;
  // "begincondition" (or "startcondition") and "endcondition".
  bool parseAttribute(tokenReader& reader, const char* word) override;

  // Sets every key's tangents from the key values, then updates the table.
  void computeTangents();

  Condition beginCondition = quadratic;
  Condition endCondition = quadratic;
};
