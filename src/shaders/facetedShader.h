#pragma once

#include "shaders/shader.h"

// Lit with one normal per polygon, so every facet shows one shade.
class facetedShader : public shader {
 public:
  void begin() override;
  void drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                   const vector4* texCoords) override;
  void end() override;
};
