#pragma once

#include "shaders/shader.h"

// Outlines with the hidden lines removed: each polygon is outlined, filled black
// everywhere but on its outline (with the stencil buffer), and outlined again, so
// nearer interiors cover the lines behind them. Needs a stencil buffer cleared to 0.
class hiddenlineShader : public shader {
 public:
  void begin() override;
  void drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                   const vector4* texCoords) override;
  void end() override;

  // The current colour when begin ran; the outlines are drawn in it.
  float lineColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
