/*
 * Copies arrays into static OpenGL buffers, returning 0 on failure, and keeps one program-wide
 * setting for when meshes make that copy.
 */
#include "shapes/staticBuffer.h"

namespace {
bufferUpload uploadTiming = bufferUpload::onFirstDraw;
}

void setBufferUpload(bufferUpload when) { uploadTiming = when; }

bufferUpload bufferUploadTiming() { return uploadTiming; }

GLuint makeStaticBuffer(GLenum target, const void* data, std::size_t bytes) {
  // GLEW leaves a pointer null when the context lacks the function; the last one is needed for the
  // size check.
  if (!glGenBuffers || !glBindBuffer || !glBufferData || !glDeleteBuffers || !glGetBufferParameteriv) return 0;
  GLuint id = 0;
  glGenBuffers(1, &id);
  if (id == 0) return 0;
  glBindBuffer(target, id);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
  GLint stored = 0;
  glGetBufferParameteriv(target, GL_BUFFER_SIZE, &stored);
  glBindBuffer(target, 0);
  if (stored < 0 || static_cast<std::size_t>(stored) != bytes) {
    glDeleteBuffers(1, &id);
    return 0;
  }
  return id;
}
