#pragma once

#include "shaders/shader.h"

// Lit and smooth-shaded with the vertex normals. Triangle lists go to OpenGL as vertex
// arrays, from buffer objects when the shape has them.
class gouraudShader : public shader {
 public:
  void begin() override;
  void drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                   const vector4* texCoords) override;
  void drawTriangles(int vertexCount, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                     const int* indices, GLuint indexBuffer, const vector4* faceNormals) override;
  void end() override;
};

// The one global gouraudShader at the bottom of shaderStack; it draws every shape that
// has no shader in force. It lives as long as the program.
gouraudShader* defaultGouraudShader();
