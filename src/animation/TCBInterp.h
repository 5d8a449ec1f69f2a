#pragma once

#include "animation/HermiteInterp.h"

// A Hermite spline whose tangents come from the neighbouring keys, shaped by each
// key's tension, continuity and bias.
class TCBInterp : public HermiteInterp {
 public:
  void setKeyValue(int index, const vector4& value) override;
  void setKeyTime(int index, float time) override;
  void setKey(int index, float time, const vector4& value) override;
  int addKey(float time, const vector4& value) override;
  void removeKey(int index) override;
  void removeKeysNear(float time, float tolerance, bool allKeys) override;
  void read(tokenReader& reader) override;
  // "tension", "continuity", "bias" and "tcb"; the tangent words are not taken here.
  bool parseKeyAttribute(tokenReader& reader, int keyIndex, const char* word) override;

  virtual void setKeyTension(int index, float value);
  virtual void setKeyContinuity(int index, float value);
  virtual void setKeyBias(int index, float value);
  virtual float keyTension(int index);
  virtual float keyContinuity(int index);
  virtual float keyBias(int index);

  // Sets every key's tangents from the key values and shape numbers, then updates the table.
  void computeTangents();
};
