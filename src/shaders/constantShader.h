#pragma once

#include "shaders/shader.h"

// Unlit: every polygon in the current colour, flat.
class constantShader : public shader {
 public:
  void begin() override;
  void drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                   const vector4* texCoords) override;
  void end() override;
};
