#pragma once

#include <GL/glew.h>

#include <cstddef>

// A buffer object holding `bytes` bytes of `data` for drawing, bound to `target` while
// it is filled and unbound after. 0 when the context has no buffer objects or the data
// did not go in (out of memory); the shape then draws from its arrays in memory.
//
// Whether the data went in is read from the buffer's size, not from glGetError: the
// error flags may hold errors of other code, which are theirs to read.
GLuint makeStaticBuffer(GLenum target, const void* data, std::size_t bytes);

// When a mesh copies its arrays into buffer objects. A window draws its shapes again and
// again, so by default a mesh copies them on its first draw. A run that draws each picture
// once asks for the copy on the second draw: for one draw, the copy costs more than it
// saves (for a million triangles, some 60 MB written, and as much memory held).
enum class bufferUpload { onFirstDraw, onSecondDraw };
void setBufferUpload(bufferUpload when);
bufferUpload bufferUploadTiming();
