#pragma once

#include "shaders/phongSubdivision.h"
#include "shaders/phongSubdivisionCache.h"
#include "shaders/shader.h"

// Per-pixel lighting approximated with the fixed-function pipeline: lit and smooth
// shaded like gouraudShader, but every triangle is first split on the CPU, with
// renormalised normals at the edge midpoints, until its pieces are smaller than 4 pixels
// on the screen. The light then varies across the surface as smoothly as if it were
// worked out per pixel.
//
// The pieces depend only on the triangles, the matrices, the viewport and the culling:
// while those stay, the pieces of a triangle list are drawn again instead of being made
// anew (see phongSubdivisionCache).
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
  // Says once, on the console, when a shape needed more pieces than its budget.
  void end() override;

  // Pieces drawn since the shader was made, and how many of them were split for the
  // frame (the others were kept from an earlier one); for measuring.
  long long piecesDrawn() const { return drawn; }
  long long piecesSplit() const { return split; }
  // Whether the shape drawn last needed more pieces than its budget.
  bool budgetUsedUp() const { return pieces.budgetUsedUp(); }
  // Whether pieces are kept from frame to frame (on unless turned off, for measuring).
  void keepPieces(bool keep);
  // The pieces a shape may be split into each time it is drawn (phongSubdivision's
  // budget); smaller ones for measuring and testing.
  long long budget = phongSubdivision::pieceBudget;
  // Collected pieces taking more memory than this are drawn at once (phongSubdivision).
  std::size_t batchLimit = phongSubdivision::batchBytes;

 private:
  // Counts and draws the pieces collected, and forgets them.
  void drawCollected();

  phongSubdivision pieces;
  phongSubdivisionCache kept;
  bool keeping = true;
  long long drawn = 0;
  long long split = 0;
  bool budgetReported = false;
};
