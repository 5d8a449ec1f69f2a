#pragma once

#include "shaders/phongSubdivision.h"
#include "shaders/shader.h"

// Per-pixel lighting approximated with the fixed-function pipeline: lit and smooth
// shaded like gouraudShader, but every triangle is first split on the CPU, with
// renormalised normals at the edge midpoints, until its pieces are smaller than 4 pixels
// on the screen. The light then varies across the surface as smoothly as if it were
// worked out per pixel. The pieces are made again every frame.
class phongShader : public shader {
 public:
  void begin() override;
  // The fan (P0, Pk, Pk+1) of the polygon, each triangle subdivided; the pieces of the
  // polygon go to OpenGL in one array draw.
  void drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                   const vector4* texCoords) override;
  // Each triangle of the list subdivided as drawPolygon does, with the pieces of the
  // whole list drawn at once.
  void drawTriangles(int vertexCount, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                     const int* indices, GLuint indexBuffer, const vector4* faceNormals) override;
  void end() override;

  // Pieces drawn since the shader was made (for measuring).
  long long piecesDrawn() const { return drawn; }

 private:
  void drawPieces();

  phongSubdivision pieces;
  long long drawn = 0;
};
