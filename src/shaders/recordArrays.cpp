#include "shaders/recordArrays.h"

#include <algorithm>
#include <cstddef>

void drawRecordTriangles(int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer, const int* indices,
                         GLuint indexBuffer, int texCoordUnits) {
  constexpr GLsizei stride = sizeof(vertexRecord);
  // A byte offset into the bound buffer, or an address in the record array.
  auto at = [&](std::size_t offset) -> const void* {
    if (vertexBuffer > 0) return reinterpret_cast<const void*>(offset);
    return reinterpret_cast<const char*>(vertices) + offset;
  };

  // An OpenGL without buffer objects has no glBindBuffer; its shapes have no buffers either.
  const bool binds = glBindBuffer != nullptr;
  // Without multitexturing there is only unit 0, which is the one selected.
  const bool selectsUnits = glClientActiveTexture != nullptr;

  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  if (binds) glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glVertexPointer(3, GL_FLOAT, stride, at(offsetof(vertexRecord, position)));
  glNormalPointer(GL_FLOAT, stride, at(offsetof(vertexRecord, normal)));
  for (int unit = 0; unit < texCoordUnits; ++unit) {
    if (selectsUnits)
      glClientActiveTexture(GL_TEXTURE0 + unit);
    else if (unit > 0)
      break;
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, at(offsetof(vertexRecord, texCoord)));
  }
  if (binds) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  // A long list goes in pieces, each followed by a fence: a renderer that keeps a frame's
  // triangles until it draws them (as a software one does) starts on the piece at the
  // fence, so it holds a piece of the list at a time instead of all of it, for a million
  // triangles some 70 MB less. (glFlush would start it as well, but also copies a
  // single-buffered drawing to the screen each time.) The triangles are drawn in the same
  // order, so the picture is the same.
  const bool fences = glFenceSync != nullptr && glDeleteSync != nullptr;
  for (int first = 0; first < triangleCount; first += recordTrianglesPerPiece) {
    const int count = std::min(recordTrianglesPerPiece, triangleCount - first);
    const std::size_t offset = 3 * static_cast<std::size_t>(first);
    glDrawElements(GL_TRIANGLES, 3 * count, GL_UNSIGNED_INT,
                   indexBuffer > 0 ? reinterpret_cast<const void*>(offset * sizeof(int)) : indices + offset);
    if (fences && first + count < triangleCount) glDeleteSync(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  for (int unit = texCoordUnits - 1; unit >= 0; --unit) {
    if (selectsUnits)
      glClientActiveTexture(GL_TEXTURE0 + unit);
    else if (unit > 0)
      continue;
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  if (binds && vertexBuffer > 0) glBindBuffer(GL_ARRAY_BUFFER, 0);
  if (binds && indexBuffer > 0) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
