#include "shaders/phongShader.h"

void phongShader::begin() {
  phongSubdivision::keepFreedMemory();
  glEnable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
}

void phongShader::keepPieces(bool keep) {
  keeping = keep;
  if (!keep) kept.clear();
}

// Polygons come one by one, so many to a frame that keeping their pieces would only
// churn the kept lists: they are split every time.
void phongShader::drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4, const vector4*) {
  pieces.clear();
  pieces.subdivideFan(phongSubdivision::fromOpenGL(), count, vertices, normals, nullptr);
  split += pieces.pieceCount();
  drawn += pieces.pieceCount();
  pieces.draw();
}

void phongShader::drawTriangles(int, int triangleCount, const vertexRecord* vertices, GLuint, const int* indices,
                                GLuint, const vector4*) {
  const phongSubdivision::windowProjection projection = phongSubdivision::fromOpenGL();
  if (keeping) {
    kept.start(projection);
    for (int t = 0; t < triangleCount; ++t) {
      const vertexRecord& a = vertices[indices[3 * t]];
      const vertexRecord& b = vertices[indices[3 * t + 1]];
      const vertexRecord& c = vertices[indices[3 * t + 2]];
      kept.addTriangle(a.position, b.position, c.position, a.normal, b.normal, c.normal, nullptr, nullptr, nullptr);
    }
    if (const phongSubdivisionCache::list* found = kept.find()) {
      found->draw();
      drawn += found->pieceCount();
      return;
    }
  }
  pieces.clear();
  for (int t = 0; t < triangleCount; ++t) {
    const vertexRecord& a = vertices[indices[3 * t]];
    const vertexRecord& b = vertices[indices[3 * t + 1]];
    const vertexRecord& c = vertices[indices[3 * t + 2]];
    pieces.subdivide(projection, a.position, b.position, c.position, a.normal, b.normal, c.normal, nullptr, nullptr,
                     nullptr);
  }
  split += pieces.pieceCount();
  drawn += pieces.pieceCount();
  const phongSubdivisionCache::list* made = keeping ? kept.keep(pieces) : nullptr;
  if (made)
    made->draw();
  else
    pieces.draw();
}

void phongShader::end() {}
