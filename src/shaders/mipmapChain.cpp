#include "shaders/mipmapChain.h"

#include <GL/glu.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>

#include "diagnostics/Diagnostics.h"

void halveTexels(const unsigned char* in, int width, int height, unsigned char* out) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  if (width == 1 || height == 1) {
    // A single row or column: pairs of neighbours, truncated.
    const std::size_t pairs = static_cast<std::size_t>(width == 1 ? height : width) / 2;
    for (std::size_t i = 0; i < pairs * 4; ++i) {
      std::size_t at = (i / 4) * 8 + i % 4;
      out[i] = static_cast<unsigned char>((in[at] + in[at + 4]) / 2);
    }
    return;
  }
  const int halfWidth = width / 2, halfHeight = height / 2;
  for (int y = 0; y < halfHeight; ++y) {
    const unsigned char* top = in + 2 * y * rowBytes;
    const unsigned char* bottom = top + rowBytes;
    unsigned char* to = out + static_cast<std::size_t>(y) * halfWidth * 4;
    // Byte by byte over the row, so that the compiler can work on many at once.
    for (int x = 0; x < halfWidth * 4; ++x) {
      int at = (x / 4) * 8 + x % 4;
      to[x] = static_cast<unsigned char>((top[at] + top[at + 4] + bottom[at] + bottom[at + 4] + 2) >> 2);
    }
  }
}

namespace {

// Levels from width x height down to 1 x 1.
int levelCount(int width, int height) {
  int count = 1;
  while (width > 1 || height > 1) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    ++count;
  }
  return count;
}

}  // namespace

void forEachMipmapLevel(int width, int height, const unsigned char* texels,
                        const std::function<void(int level, int width, int height, const unsigned char* texels)>& use) {
  // Two buffers for the levels below 0, used in turn: level 1 is a quarter of level 0.
  const std::size_t firstBelow = static_cast<std::size_t>(width > 1 ? width / 2 : 1) * (height > 1 ? height / 2 : 1);
  std::unique_ptr<unsigned char[]> buffers[2];
  for (auto& buffer : buffers) {
    buffer.reset(new (std::nothrow) unsigned char[firstBelow * 4]);
    if (!buffer) fatalError("Couldn't allocate memory for the texture's mip-maps");
  }

  const unsigned char* level = texels;
  for (int number = 0;; ++number) {
    use(number, width, height, level);
    if (width == 1 && height == 1) break;
    unsigned char* next = buffers[number % 2].get();
    halveTexels(level, width, height, next);
    level = next;
    if (width > 1) width /= 2;
    if (height > 1) height /= 2;
  }
}

void uploadMipmaps(GLenum face, int width, int height, GLenum format, const unsigned char* texels) {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (width > largest || height > largest) {
    gluBuild2DMipmaps(face, 4, width, height, format, GL_UNSIGNED_BYTE, texels);
    return;
  }
  // A 2D texture gets immutable storage for all its levels at once, into which the
  // driver copies blue-first texels as they are: on llvmpipe a quarter of the time of
  // glTexImage2D level by level, which converts every texel. Cube faces come one call
  // each and may differ in size, so they keep glTexImage2D.
  GLint immutable = GL_FALSE;
  if (face == GL_TEXTURE_2D) glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
  const bool storage = face == GL_TEXTURE_2D && (GLEW_VERSION_4_2 || GLEW_ARB_texture_storage) &&
                       glTexStorage2D != nullptr && immutable == GL_FALSE;
  if (storage) glTexStorage2D(GL_TEXTURE_2D, levelCount(width, height), GL_RGBA8, width, height);
  forEachMipmapLevel(width, height, texels, [&](int level, int w, int h, const unsigned char* t) {
    if (storage)
      glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, format, GL_UNSIGNED_BYTE, t);
    else
      glTexImage2D(face, level, 4, w, h, 0, format, GL_UNSIGNED_BYTE, t);
  });
}
