/*
 * Restores five fractal settings to their defaults before noiseMap reads a block, and answers
 * noise queries from the shared 2D helpers.
 */
#include "shaders/noiseMapDeriv.h"

void noiseMapDeriv::readParameters(tokenReader& reader) {
  lacunarity = 2.0f;
  gain = 0.5f;
  seed = 0;
  octaves = 1;
  startAmplitude = 1.0f;
  noiseMap::readParameters(reader);
}

float noiseMapDeriv::noiseValue(float x, float y, float) { return fractal2D(x, y); }

float noiseMapDeriv::latticeValue(int i, int j, int) {
  ensureValues();
  return lattice2(i, j);
}
