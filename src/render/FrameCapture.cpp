/*
 * Copies the colour or depth of the current GL read buffer into 4-byte pixels, and writes such
 * pixels to a picture file. The two save functions allocate an image, let the matching read
 * function fill it and return what image::write gives back. Each read function holds a
 * TightPacking while it reads, so the caller's pack settings neither disturb the result nor get
 * lost. A GL context must be current throughout.
 */
#include "render/FrameCapture.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imagefile/image.h"

namespace {

// Pixel-store settings and a bound pack buffer left by someone else would change where
// glReadPixels writes; reads here always go tightly packed into client memory.
class TightPacking {
 public:
  TightPacking() {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // An alignment of 4 adds no padding here, because both RGBA bytes and float depths take 4
    // bytes a pixel.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
    // Asked only where pack buffers exist; otherwise packBuffer stays 0 and the destructor binds
    // nothing.
    if (GLEW_VERSION_2_1 || GLEW_ARB_pixel_buffer_object) {
      glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
      if (packBuffer) glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
  }
  ~TightPacking() {
    if (packBuffer) glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    glPopClientAttrib();
  }
  TightPacking(const TightPacking&) = delete;
  TightPacking& operator=(const TightPacking&) = delete;

 private:
  GLint packBuffer = 0;
};

}  // namespace

void readColourPixels(unsigned char* pixels, int width, int height, bool bgra) {
  if (width <= 0 || height <= 0) return;
  TightPacking packing;
  if (bgra) {
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    return;
  }
  // Widened before multiplying, so that a large picture does not overflow int.
  std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<unsigned char> rgba(count * 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* from = &rgba[i * 4];
    unsigned char* to = pixels + i * 4;
    // Red and blue change places: the bytes 10, 20, 30, 40 become 30, 20, 10, 40.
    to[0] = from[2];
    to[1] = from[1];
    to[2] = from[0];
    to[3] = from[3];
  }
}

void readDepthPixels(unsigned char* pixels, int width, int height) {
  if (width <= 0 || height <= 0) return;
  TightPacking packing;
  std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<float> depth(count);
  glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  for (std::size_t i = 0; i < count; ++i) {
    // The cast cuts the fraction off: depth 0.5 gives 127.5 and so 127, and depth 1.0 gives 255.
    auto grey = static_cast<unsigned char>(static_cast<std::uint32_t>(static_cast<int>(depth[i] * 255.0)) & 0xFFu);
    unsigned char* to = pixels + i * 4;
    to[0] = to[1] = to[2] = grey;
    to[3] = 255;
  }
}

int saveColourImage(const char* fileName, int width, int height, bool bgra) {
  if (width <= 0 || height <= 0) return 0;
  image picture(width, height);
  readColourPixels(picture.pixels.get(), width, height, bgra);
  return picture.write(fileName);
}

int saveDepthImageFile(const char* fileName, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  image picture(width, height);
  readDepthPixels(picture.pixels.get(), width, height);
  return picture.write(fileName);
}
