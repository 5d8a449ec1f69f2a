#pragma once

#include "shaders/phongSubdivision.h"
#include "shaders/textureShader.h"

// A texture shader whose polygons are split like phongShader's, the texture coordinates
// carried to the edge midpoints along with the normals. It reads the texture block.
// Triangle lists of meshes and spheres go through textureShader's vertex arrays as they
// are: the splitting serves what is drawn polygon by polygon.
class texturedPhongShader : public textureShader {
 public:
  // As textureShader's, with a new budget of pieces (phongSubdivision) for the shape.
  void begin() override;
  // As textureShader's; says once, on the console, when a shape used its budget up.
  void end() override;
  // The fan of the polygon, each triangle subdivided; every corner of every piece gets
  // its coordinate as emitTexCoord would give it, and the pieces go to OpenGL in one
  // array draw.
  void drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                   const vector4* texCoords) override;

  long long piecesDrawn() const { return drawn; }
  // The pieces a shape may be split into each time it is drawn.
  long long budget = phongSubdivision::pieceBudget;
  std::size_t batchLimit = phongSubdivision::batchBytes;

 private:
  // Gives the pieces collected their texture coordinates, draws them and forgets them.
  void drawCollected();

  phongSubdivision pieces;
  long long drawn = 0;
  bool budgetReported = false;
};
