/*
 * Draws smooth-shaded shapes by two routes, both relying on the state begin sets: single polygons
 * go vertex by vertex, triangle lists through drawRecordTriangles. end restores nothing, so
 * lighting and smooth shading stay on.
 */
#include "shaders/gouraudShader.h"

#include "shaders/recordArrays.h"

void gouraudShader::begin() {
  glEnable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
}

void gouraudShader::drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4, const vector4*) {
  glBegin(GL_POLYGON);
  for (int i = 0; i < count; ++i) {
    // The normal must precede its vertex, because glVertex3f takes the normal current at that
    // moment.
    glNormal3f(normals[i].x, normals[i].y, normals[i].z);
    glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
  }
  glEnd();
}

// Positions and normals as vertex arrays, from the shape's buffer objects when it has them.
void gouraudShader::drawTriangles(int, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                                  const int* indices, GLuint indexBuffer, const vector4*) {
  drawRecordTriangles(triangleCount, vertices, vertexBuffer, indices, indexBuffer, 0);
}

void gouraudShader::end() {}

gouraudShader* defaultGouraudShader() {
  static gouraudShader theDefault;
  return &theDefault;
}
