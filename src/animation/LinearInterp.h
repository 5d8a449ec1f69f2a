#pragma once

#include "animation/Interpolator.h"

// Straight lines between the keys; eases and tangents play no part.
class LinearInterp : public Interpolator {
 public:
  vector4 segmentValueAt(float t) override;
};
