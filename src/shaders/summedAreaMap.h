#pragma once

#include "shaders/textureShader.h"

// Reads a texture block and draws like textureShader, but never makes a texture: its
// bindTexture does nothing, so no texture target is chosen and none is enabled.
class summedAreaMap : public textureShader {
 public:
  void bindTexture() override;
};
