#pragma once

#include <array>
#include <vector>

#include "geometry/vector4.h"

class tokenReader;

// One time-stamped key of an interpolator.
struct InterpolatorKey {
  vector4 value{0, 0, 0, 1};  // always kept with w = 1
  vector4 tangentIn{0, 0, 0, 0};
  vector4 tangentOut{0, 0, 0, 0};
  float tension = 0, continuity = 0, bias = 0;
  float easeIn = 0;
  float easeOut = 0;
  float time = 0;
  float arcLength = 0;    // curve length from the first key to this one
  bool constant = false;  // the segment starting here runs at constant speed
};

// One sample of the arc-length table: a time and the curve length up to it.
struct ArcLengthEntry {
  float time;
  float length;
};

// Turns time-stamped keys into a value for any time.
//
// The keys are read from a scene-file block, kept in time order by the editing
// operations, and sampled into an arc-length table so that a segment can run at
// constant speed along its curve. Subclasses supply segmentValueAt, the raw curve.
class Interpolator {
 public:
  static constexpr int maxKeys = 1000;
  // Table samples per segment.
  static constexpr int samplesPerSegment = 100;

  Interpolator() = default;
  virtual ~Interpolator() = default;
  Interpolator(const Interpolator&) = delete;
  Interpolator& operator=(const Interpolator&) = delete;

  virtual vector4 valueAt(float t);
  // Central differences with step h (h > 0), clamped to the keys' time range.
  virtual vector4 velocityAt(float t, float h);
  virtual vector4 accelerationAt(float t, float h);

  virtual void setKeyValue(int index, const vector4& value);
  virtual void setKeyTime(int index, float time);
  virtual void setKeyConstant(int index, bool constant);
  virtual void setKey(int index, float time, const vector4& value);
  // Returns the index of the added key, or -1.
  virtual int addKey(float time, const vector4& value);
  virtual void removeKey(int index);
  virtual void removeKeysNear(float time, float tolerance, bool allKeys);
  virtual void setKeyEaseIn(int index, float value);
  virtual void setKeyEaseOut(int index, float value);
  virtual float keyTime(int index);
  virtual vector4 keyValue(int index);
  virtual bool keyConstant(int index);

  // Reads the key block that follows the type word, up to and including "end".
  virtual void read(tokenReader& reader);
  // Hooks for the key words and block words of subclasses; true when the word was theirs.
  virtual bool parseKeyAttribute(tokenReader& reader, int keyIndex, const char* word);
  virtual bool parseAttribute(tokenReader& reader, const char* word);

  // Rebuilds the arc-length table from the keys.
  virtual void update();
  // The curve itself at time t, without constant-speed reshaping.
  virtual vector4 segmentValueAt(float t) = 0;

  int keyCount() const { return nKeys; }
  const std::vector<ArcLengthEntry>& arcLengths() const { return arcLengthTable; }

  // Index of the segment (its first key) that holds time t; 0 with fewer than two keys.
  int segmentOf(float t) const;

 protected:
  bool inKeyArray(int index) const { return index >= 0 && index < maxKeys; }
  // Where t lies between a segment's key times, as a fraction in [0, 1]. Two keys at
  // the same time make a step: 0 before their time, 1 from it on.
  static float segmentParameter(float t, float start, float end);
  // Bubble sort by time, sweeping from the end; equal times keep their order.
  void sortKeys();

  std::array<InterpolatorKey, maxKeys> keys{};
  int nKeys = 0;
  std::vector<ArcLengthEntry> arcLengthTable;
};
