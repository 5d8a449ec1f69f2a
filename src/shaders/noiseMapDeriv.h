#pragma once

#include "shaders/noiseMap.h"

// A two-dimensional RGBA texture of the gradient of fractal 2D noise (the noise of
// noiseMap2D): per texel ((gx + 1) / 2, (gy + 1) / 2, (gz + 1) / 2, 0), with the gradient
// measured per period of the first octave (gz is 0) and the channels kept in [0, 1].
// A bump map for programs: red follows the slope along s, green along t.
class noiseMapDeriv : public noiseMap {
 public:
  // The block's fractal settings start from their defaults.
  void readParameters(tokenReader& reader) override;
  // The 2D noise at (x, y); z is not used.
  float noiseValue(float x, float y, float z) override;
  float latticeValue(int i, int j, int k) override;

 protected:
  GLenum noiseTarget() const override { return GL_TEXTURE_2D; }
  void buildTexture() override { build2D(true); }
  std::size_t valueCount() const override { return squareValueCount(); }
  int largestSize() const override { return maxSize2D; }
  const char* blockName() const override { return "NoiseMapDeriv"; }
};
