/*
 * Answers noise queries from noiseMap's shared two-dimensional helpers, ignoring the third
 * coordinate.
 */
#include "shaders/noiseMap2D.h"

float noiseMap2D::noiseValue(float x, float y, float) { return fractal2D(x, y); }

float noiseMap2D::latticeValue(int i, int j, int) {
  ensureValues();
  return lattice2(i, j);
}
