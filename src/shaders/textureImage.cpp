#include "shaders/textureImage.h"

#include <GL/glu.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "diagnostics/Diagnostics.h"
#include "imagefile/image.h"

namespace {

// For each of blue, green and red (the order of the texels) the adjusted value of every
// byte value, computed in single precision as the block's numbers are.
struct adjustmentTable {
  unsigned char value[3][256];
  adjustmentTable(const float constColor[3], const float filterColor[3]) {
    for (int channel = 0; channel < 3; ++channel) {
      int rgb = 2 - channel;  // blue is the third colour of the block's numbers
      for (int v = 0; v < 256; ++v) {
        float adjusted = (static_cast<float>(v) + constColor[rgb]) * filterColor[rgb];
        // A negative result (or NaN from infinite numbers) becomes 0; the test is
        // written so that NaN fails it.
        if (!(adjusted > 0)) adjusted = 0;
        if (adjusted > 255) adjusted = 255;
        value[channel][v] = static_cast<unsigned char>(adjusted);
      }
    }
  }
};

bool isIdentity(const float constColor[3], const float filterColor[3]) {
  for (int i = 0; i < 3; ++i)
    if (constColor[i] != 0 || filterColor[i] != 1) return false;
  return true;
}

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

unsigned char* allocateTexels(std::int64_t count, std::unique_ptr<unsigned char[]>& into) {
  into.reset(new (std::nothrow) unsigned char[count * 4]);
  if (!into) fatalError("Couldn't allocate memory for the texture");
  return into.get();
}

}  // namespace

int textureImage::powerOfTwoAtLeast(int n) {
  int power = 1;
  while (power < n && power < (1 << 30)) power <<= 1;
  return power;
}

textureImage::textureImage(const image& picture, const float constColor[3], const float filterColor[3]) {
  const int w = picture.width, h = picture.height;
  const std::int64_t count = static_cast<std::int64_t>(w) * h;
  if (w <= 0 || h <= 0 || !picture.pixels) return;

  const unsigned char* source = picture.pixels.get();
  const bool identity = isIdentity(constColor, filterColor);
  if (picture.bytesPerPixel != 4 || !identity) {
    unsigned char* out = allocateTexels(count, adjusted);
    const adjustmentTable table(constColor, filterColor);
    const unsigned char* in = picture.pixels.get();
    if (picture.bytesPerPixel == 4 || picture.bytesPerPixel == 3) {
      const int step = picture.bytesPerPixel;
      for (std::int64_t i = 0; i < count; ++i, in += step, out += 4) {
        out[0] = table.value[0][in[0]];
        out[1] = table.value[1][in[1]];
        out[2] = table.value[2][in[2]];
        out[3] = step == 4 ? in[3] : 255;
      }
    } else {  // grey and 5-5-5 pixels: the image knows how to widen them
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, out += 4) {
          std::uint32_t pixel = picture.getPixel(x, y);
          out[0] = table.value[0][pixel & 0xFF];
          out[1] = table.value[1][pixel >> 8 & 0xFF];
          out[2] = table.value[2][pixel >> 16 & 0xFF];
          out[3] = static_cast<unsigned char>(pixel >> 24);
        }
    }
    source = adjusted.get();
  }

  width = powerOfTwoAtLeast(w);
  height = powerOfTwoAtLeast(h);
  texels = source;
  if (isPowerOfTwo(w) && isPowerOfTwo(h)) return;
  if (static_cast<std::int64_t>(width) * height * 4 > image::maxBytes)
    fatalError("Texture %s is too large to scale to %d x %d", picture.name, width, height);

  // gluScaleImage filters each of the four bytes on its own, so blue-first texels scale
  // as GL_RGBA. Rows of 4-byte texels meet any row alignment.
  unsigned char* out = allocateTexels(static_cast<std::int64_t>(width) * height, scaled);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (gluScaleImage(GL_RGBA, w, h, GL_UNSIGNED_BYTE, source, width, height, GL_UNSIGNED_BYTE, out) != 0)
    fatalError("Couldn't scale the texture %s to %d x %d", picture.name, width, height);
  texels = out;
  adjusted.reset();
}
