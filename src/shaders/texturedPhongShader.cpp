#include "shaders/texturedPhongShader.h"

void texturedPhongShader::begin() {
  textureShader::begin();
  pieces.startBudget(budget);
}

void texturedPhongShader::drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                                      const vector4* texCoords) {
  phongSubdivision::keepFreedMemory();
  beginPolygon(count, vertices, normals, faceNormal, texCoords);
  const phongSubdivision::windowProjection projection = phongSubdivision::fromOpenGL();
  pieces.clear();
  for (int k = 1; k + 1 < count; ++k) {
    pieces.subdivide(projection, vertices[0], vertices[k], vertices[k + 1], normals[0], normals[k], normals[k + 1],
                     texCoords ? &texCoords[0] : nullptr, texCoords ? &texCoords[k] : nullptr,
                     texCoords ? &texCoords[k + 1] : nullptr);
    if (pieces.bytes() > batchLimit) drawCollected();
  }
  drawCollected();
}

void texturedPhongShader::drawCollected() {
  // The coordinates of the pieces, worked out corner by corner in drawing order (the
  // seam rule of the cylinder and sphere projections follows the polygon's first corner).
  // A cube map looked up by normal or reflection gets its coordinates from OpenGL's
  // generation instead, and a box map takes three of them.
  const bool isBox = mapShape == boxMap;
  const bool generated = isBox && GLEW_VERSION_1_3 && (entity == normalEntity || entity == reflectionEntity);
  int components = 0;
  if (!generated) {
    components = isBox ? 3 : 2;
    for (phongSubdivision::corner& c : pieces.corners()) {
      const vector4 vertex(c.position[0], c.position[1], c.position[2], 1);
      const vector4 normal(c.normal[0], c.normal[1], c.normal[2], 0);
      const vector4 stored(c.texCoord[0], c.texCoord[1], c.texCoord[2], c.texCoord[3]);
      float s = 0, t = 0, r = 0;
      computeTexCoord(vertex, normal, stored, s, t, r);
      c.texCoord[0] = s;
      c.texCoord[1] = t;
      c.texCoord[2] = r;
    }
  }
  pieces.draw(components, unit);
  drawn += pieces.pieceCount();
  pieces.clear();
}

void texturedPhongShader::end() {
  textureShader::end();
  if (pieces.budgetUsedUp() && !budgetReported) {
    pieces.reportBudgetUsedUp();
    budgetReported = true;
  }
}
