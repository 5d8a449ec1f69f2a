#pragma once

#include "shaders/noiseMap.h"

// A two-dimensional RGBA texture of fractal value noise, the same value in all four
// channels. Its lattice has a value of its own for every point of the tableSize x
// tableSize period.
class noiseMap2D : public noiseMap {
 public:
  // The noise at (x, y); z is not used.
  float noiseValue(float x, float y, float z) override;
  float latticeValue(int i, int j, int k) override;

 protected:
  GLenum noiseTarget() const override { return GL_TEXTURE_2D; }
  void buildTexture() override { build2D(false); }
  std::size_t valueCount() const override { return squareValueCount(); }
  int largestSize() const override { return maxSize2D; }
};
