#pragma once

#include "shaders/shader.h"

// Unlit outlines of every polygon; edges shared by two triangles are drawn twice.
class wireframeShader : public shader {
 public:
  void begin() override;
  void drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                   const vector4* texCoords) override;
  void end() override;
};
