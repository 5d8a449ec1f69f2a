#include "shaders/phongShader.h"

void phongShader::begin() {
  phongSubdivision::keepFreedMemory();
  pieces.startBudget(budget);
  glEnable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
}

void phongShader::keepPieces(bool keep) {
  keeping = keep;
  if (!keep) kept.clear();
}

void phongShader::drawCollected() {
  split += pieces.pieceCount();
  drawn += pieces.pieceCount();
  pieces.draw();
  pieces.clear();
}

// Polygons come one by one, so many to a frame that keeping their pieces would only
// churn the kept lists: they are split every time.
void phongShader::drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4, const vector4*) {
  const phongSubdivision::windowProjection projection = phongSubdivision::fromOpenGL();
  pieces.clear();
  for (int k = 1; k + 1 < count; ++k) {
    pieces.subdivide(projection, vertices[0], vertices[k], vertices[k + 1], normals[0], normals[k], normals[k + 1],
                     nullptr, nullptr, nullptr);
    if (pieces.bytes() > batchLimit) drawCollected();
  }
  drawCollected();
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
  // Pieces too many to keep are drawn as they come, a batch at a time, so that their
  // memory stays bounded: the kept lists could not have taken them anyway.
  bool whole = true;
  for (int t = 0; t < triangleCount; ++t) {
    const vertexRecord& a = vertices[indices[3 * t]];
    const vertexRecord& b = vertices[indices[3 * t + 1]];
    const vertexRecord& c = vertices[indices[3 * t + 2]];
    pieces.subdivide(projection, a.position, b.position, c.position, a.normal, b.normal, c.normal, nullptr, nullptr,
                     nullptr);
    if (pieces.bytes() > batchLimit) {
      drawCollected();
      whole = false;
    }
  }
  // Pieces made after the budget ran out are coarser than they should be: the next frame,
  // with a budget of its own, splits the list again.
  const phongSubdivisionCache::list* made =
      keeping && whole && !pieces.budgetUsedUp() ? kept.keep(pieces) : nullptr;
  if (made) {
    split += made->pieceCount();
    drawn += made->pieceCount();
    made->draw();
  } else {
    drawCollected();
  }
}

void phongShader::end() {
  if (pieces.budgetUsedUp() && !budgetReported) {
    pieces.reportBudgetUsedUp();
    budgetReported = true;
  }
}
