#pragma once

#include <array>
#include <vector>

#include "shaders/textureShader.h"

// A one-dimensional RGBA colour table, built in memory the first time the shader is
// drawn: the colours of the block spread evenly along the table, the first at its first
// texel and the last at its last, blended in between. A program looks colours up in it
// (with a noise value, say); drawn on its own it is a one-dimensional texture, enabled
// and in GL_BLEND mode.
class colorMap : public textureShader {
 public:
  static constexpr int maxSize = 4096;
  static constexpr int maxColors = 4096;

  // Selects the unit, binds the table (building it the first time), sets its filters and
  // wrapping, the GL_BLEND environment and enables GL_TEXTURE_1D.
  void begin() override;
  // Unbinds and disables the table.
  void end() override;
  // The colour-map block, up to the word beginning with "end".
  void readParameters(tokenReader& reader) override;

  // The table's texels, size x RGBA, as they are uploaded.
  std::vector<float> tableTexels() const;

  std::vector<std::array<float, 4>> colors;
  int colorCount = 0;
  int size = 256;
};
