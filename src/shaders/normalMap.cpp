#include "shaders/normalMap.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/cubeMapFaces.h"
#include "shaders/mipmapChain.h"
#include "shaders/textureImage.h"

namespace {

// A component of a unit normal, -1 to 1, as a byte: trunc((n + 1) / 2 x 255).
unsigned char encoded(float n) {
  float value = (n + 1) / 2 * 255;
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<unsigned char>(value);
}

// The neighbours of i along a side of n texels, wrapped around or held at the ends,
// and how many texels apart they are.
void neighbours(int i, int n, bool wrap, int& before, int& after, int& apart) {
  before = i - 1;
  after = i + 1;
  apart = 2;
  if (wrap) {
    if (before < 0) before += n;
    if (after >= n) after -= n;
    return;
  }
  if (before < 0) {
    before = 0;
    --apart;
  }
  if (after >= n) {
    after = n - 1;
    --apart;
  }
}

}  // namespace

normalMap::normalMap() { blendMode = GL_REPLACE; }

void normalMap::readParameters(tokenReader& reader) {
  readTextureBlock(reader, [this](tokenReader& in, const char* word) {
    if (!equals(word, "scale")) return false;
    if (!in.readFloat(scale)) reportErrorHere(in, "Incomplete scale command in normal map");
    return true;
  });
}

image normalMap::normalsOf(const image& heights, float scale, bool wrapS, bool wrapT) {
  const int w = heights.width, h = heights.height;
  image normals(w, h);
  if (w <= 0 || h <= 0) return normals;

  // Heights 0 (black) to 1 (white), from the luminance of each pixel.
  std::vector<float> height(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t pixel = heights.getPixel(x, y);
      float red = static_cast<float>(pixel >> 16 & 0xFF), green = static_cast<float>(pixel >> 8 & 0xFF),
            blue = static_cast<float>(pixel & 0xFF);
      height[static_cast<std::size_t>(y) * w + x] = (0.299f * red + 0.587f * green + 0.114f * blue) / 255;
    }

  unsigned char* out = normals.pixels.get();
  for (int y = 0; y < h; ++y) {
    int below, above, apartY;
    neighbours(y, h, wrapT, below, above, apartY);
    for (int x = 0; x < w; ++x, out += 4) {
      int left, right, apartX;
      neighbours(x, w, wrapS, left, right, apartX);
      const float* row = &height[static_cast<std::size_t>(y) * w];
      float slopeX = apartX > 0 ? (row[right] - row[left]) / static_cast<float>(apartX) : 0;
      float slopeY =
          apartY > 0
              ? (height[static_cast<std::size_t>(above) * w + x] - height[static_cast<std::size_t>(below) * w + x]) /
                    static_cast<float>(apartY)
              : 0;
      // The surface z = scale x height(x, y) has the normal (-dz/dx, -dz/dy, 1).
      vector4 n(-scale * slopeX, -scale * slopeY, 1);
      n.normalize();
      out[0] = encoded(n.z);  // blue first
      out[1] = encoded(n.y);
      out[2] = encoded(n.x);
      out[3] = 255;
    }
  }
  return normals;
}

void normalMap::bindTexture() {
  glDisable(GL_LIGHTING);
  target = mapShape == boxMap && GLEW_VERSION_1_3 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  if (textureObject != 0) {
    // The filters stay those the texture was made with, so that a redraw looks like the
    // first frame.
    glBindTexture(target, textureObject);
  } else {
    if (textureFiles[0][0] == '\0') {
      textureObject = 0;
      return;
    }
    glGenTextures(1, &textureObject);
    glBindTexture(target, textureObject);
    int count = imageCount();
    if (target == GL_TEXTURE_CUBE_MAP && count > 6) count = 6;
    const float noConstant[3] = {0, 0, 0}, noFilter[3] = {1, 1, 1};
    int firstWidth = 0, firstHeight = 0;  // a cube map's face 0
    for (int slot = 0; slot < count; ++slot) {
      image picture;
      // Named by the file that failed, which need not be slot 0's.
      if (!picture.read(textureFiles[slot])) fatalError("Couldn't read texture %s", textureFiles[slot]);
      image normals = normalsOf(picture, scale, hWrap == GL_REPEAT, vWrap == GL_REPEAT);
      textureImage texels(normals, noConstant, noFilter);
      if (target == GL_TEXTURE_CUBE_MAP) {
        if (slot == 0) firstWidth = texels.width, firstHeight = texels.height;
        std::string problem =
            cubeMapFaces::sizeProblem(slot, textureFiles[slot], texels.width, texels.height, firstWidth, firstHeight);
        if (!problem.empty()) fatalError("%s", problem.c_str());
      }
      if (target == GL_TEXTURE_2D && count == 1) {
        uploadMipmaps(GL_TEXTURE_2D, texels.width, texels.height, GL_BGRA, texels.texels);
        continue;
      }
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      GLenum face = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(slot)
                                                  : static_cast<GLenum>(GL_TEXTURE_2D);
      int level = target == GL_TEXTURE_CUBE_MAP ? 0 : slot;
      glTexImage2D(face, level, 4, texels.width, texels.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.texels);
    }
    // Explicit levels end the texture where they end, so that it is complete.
    if (target == GL_TEXTURE_2D && count > 1) glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, count - 1);
    magFilter = GL_LINEAR;
    // Cube faces get no mip-maps: a mip-mapping filter would leave the texture incomplete.
    minFilter = target == GL_TEXTURE_CUBE_MAP ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
  }
  setTextureParameters();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}
