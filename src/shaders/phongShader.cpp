#include "shaders/phongShader.h"

void phongShader::begin() {
  glEnable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
}

void phongShader::drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4, const vector4*) {
  pieces.clear();
  pieces.subdivideFan(phongSubdivision::fromOpenGL(), count, vertices, normals, nullptr);
  drawPieces();
}

void phongShader::drawTriangles(int, int triangleCount, const vertexRecord* vertices, GLuint, const int* indices,
                                GLuint, const vector4*) {
  pieces.clear();
  const phongSubdivision::windowProjection projection = phongSubdivision::fromOpenGL();
  for (int t = 0; t < triangleCount; ++t) {
    const vertexRecord& a = vertices[indices[3 * t]];
    const vertexRecord& b = vertices[indices[3 * t + 1]];
    const vertexRecord& c = vertices[indices[3 * t + 2]];
    pieces.subdivide(projection, a.position, b.position, c.position, a.normal, b.normal, c.normal, nullptr, nullptr,
                     nullptr);
  }
  drawPieces();
}

void phongShader::end() {}

void phongShader::drawPieces() {
  pieces.draw();
  drawn += pieces.pieceCount();
}
