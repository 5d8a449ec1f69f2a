#pragma once

#include "shaders/phongSubdivision.h"
#include "shaders/textureShader.h"

// A texture shader whose polygons are split like phongShader's, the texture coordinates
// carried to the edge midpoints along with the normals. It reads the texture block.
// Triangle lists of meshes and spheres go through textureShader's vertex arrays as they
// are: the splitting serves what is drawn polygon by polygon.
class texturedPhongShader : public textureShader {
 public:
  // The fan of the polygon, each triangle subdivided; every corner of every piece gets
  // its coordinate as emitTexCoord would give it, and the pieces go to OpenGL in one
  // array draw.
  void drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                   const vector4* texCoords) override;

  long long piecesDrawn() const { return drawn; }

 private:
  phongSubdivision pieces;
  long long drawn = 0;
};
