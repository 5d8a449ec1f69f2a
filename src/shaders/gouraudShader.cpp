#include "shaders/gouraudShader.h"

#include <cstddef>

void gouraudShader::begin() {
  glEnable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
}

void gouraudShader::drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4, const vector4*) {
  glBegin(GL_POLYGON);
  for (int i = 0; i < count; ++i) {
    glNormal3f(normals[i].x, normals[i].y, normals[i].z);
    glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
  }
  glEnd();
}

// Draws the records as vertex arrays: from the buffer objects when their ids are
// non-zero, else straight from memory. The records keep the position at byte 0 and
// the normal at byte 16 of every 96-byte record, in memory and in the buffer alike.
void gouraudShader::drawTriangles(int, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                                  const int* indices, GLuint indexBuffer, const vector4*) {
  constexpr GLsizei stride = sizeof(vertexRecord);
  // A byte offset into the bound buffer, or an address in the record array.
  auto at = [&](std::size_t offset) -> const void* {
    if (vertexBuffer > 0) return reinterpret_cast<const void*>(offset);
    return reinterpret_cast<const char*>(vertices) + offset;
  };

  // An OpenGL without buffer objects has no glBindBuffer; its shapes have no buffers either.
  const bool binds = glBindBuffer != nullptr;

  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  if (binds) glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glVertexPointer(3, GL_FLOAT, stride, at(offsetof(vertexRecord, position)));
  glNormalPointer(GL_FLOAT, stride, at(offsetof(vertexRecord, normal)));
  if (binds) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  if (triangleCount > 0)
    glDrawElements(GL_TRIANGLES, 3 * triangleCount, GL_UNSIGNED_INT, indexBuffer > 0 ? nullptr : indices);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  if (binds && vertexBuffer > 0) glBindBuffer(GL_ARRAY_BUFFER, 0);
  if (binds && indexBuffer > 0) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void gouraudShader::end() {}

gouraudShader* defaultGouraudShader() {
  static gouraudShader theDefault;
  return &theDefault;
}
