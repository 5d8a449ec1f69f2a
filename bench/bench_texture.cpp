// Loads 1024 x 1024 and 4096 x 4096 textures in each file format the way the texture
// shader does and prints, per megapixel, the time to decode the file, to adjust the
// colours and scale (a picture that is a power of two wide and high with no adjustment
// is used as it is; with "constcolor" every texel is rewritten), and to build and upload
// the mip-maps, best of a few runs. For PNG it also prints libpng's own decode alone and
// the whole path (decode, adjustment, mip-maps, upload) against it: the goal is at most 2.
// Needs an OpenGL context (run under scripts/with-display.sh):
//
//   build/release/bench/bench_texture [directory for the scratch files]

#include <GL/glew.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "imagefile/image.h"
#include "platform/HeadlessGLContext.h"
#include "shaders/mipmapChain.h"
#include "shaders/textureImage.h"

namespace {

constexpr int runs = 3;

using clock_type = std::chrono::steady_clock;

double secondsSince(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

template <typename Fn>
double bestSeconds(Fn&& fn) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto start = clock_type::now();
    fn();
    best = std::min(best, secondsSince(start));
  }
  return best;
}

// Something like a photograph: smooth shading with a little grain, so that PNG and JPEG
// compress it about as they compress pictures.
void paint(image& picture) {
  unsigned seed = 12345;
  unsigned char* p = picture.pixels.get();
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x, p += 4) {
      seed = seed * 1103515245u + 12345u;
      int grain = static_cast<int>(seed >> 28) - 8;
      p[0] = static_cast<unsigned char>(std::clamp(x * 255 / picture.width + grain, 0, 255));
      p[1] = static_cast<unsigned char>(std::clamp(y * 255 / picture.height + grain, 0, 255));
      p[2] = static_cast<unsigned char>(std::clamp((x + y) * 127 / picture.width + grain, 0, 255));
      p[3] = 255;
    }
}

// libpng's simplified reader into a buffer of its own, with no conversion of the pixels.
double libpngDecode(const std::string& path) {
  return bestSeconds([&] {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) std::exit(1);
    png.format = PNG_FORMAT_RGBA;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[PNG_IMAGE_SIZE(png)]);
    if (!png_image_finish_read(&png, nullptr, pixels.get(), 0, nullptr)) std::exit(1);
    png_image_free(&png);
  });
}

int levelCount(int side) {
  int count = 1;
  while (side > 1) side /= 2, ++count;
  return count;
}

// Ways of handing OpenGL the levels: how the driver stores the texels decides whether it
// copies them as they are or converts each one.
struct uploadWay {
  const char* name;
  bool storage;  // immutable storage (glTexStorage2D) made first, levels given with glTexSubImage2D
  GLint internalFormat;
  GLenum format, type;
};

const uploadWay uploadWays[] = {
    {"TexImage 4, BGRA, UNSIGNED_BYTE", false, 4, GL_BGRA, GL_UNSIGNED_BYTE},
    {"TexImage RGBA8, BGRA, UNSIGNED_BYTE", false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {"TexImage RGBA8, BGRA, 8_8_8_8_REV", false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {"TexImage RGBA8, RGBA, UNSIGNED_BYTE", false, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {"Storage RGBA8, BGRA, UNSIGNED_BYTE", true, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {"Storage RGBA8, BGRA, 8_8_8_8_REV", true, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {"Storage RGBA8, RGBA, UNSIGNED_BYTE", true, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
};

GLuint freshTexture();

// The whole chain of a side x side texture uploaded each way (the colours of the RGBA
// ways come out swapped: they show what storing without any conversion costs).
void compareUploadWays(int side, const unsigned char* texels) {
  const double megapixels = side * static_cast<double>(side) / 1e6;
  for (const uploadWay& way : uploadWays) {
    if (way.storage && !glTexStorage2D) continue;
    double level0 = 0, made = 0, deleted = 0;
    double whole = bestSeconds([&] {
      auto making = clock_type::now();
      GLuint texture = freshTexture();
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (way.storage)
        glTexStorage2D(GL_TEXTURE_2D, levelCount(side), static_cast<GLenum>(way.internalFormat), side, side);
      glFinish();
      made = secondsSince(making);
      auto start = clock_type::now();
      forEachMipmapLevel(side, side, texels, [&](int level, int w, int h, const unsigned char* t) {
        if (way.storage)
          glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, way.format, way.type, t);
        else
          glTexImage2D(GL_TEXTURE_2D, level, way.internalFormat, w, h, 0, way.format, way.type, t);
        if (level == 0) {
          glFinish();
          level0 = secondsSince(start);
        }
      });
      glFinish();
      auto deleting = clock_type::now();
      glDeleteTextures(1, &texture);
      glFinish();
      deleted = secondsSince(deleting);
    });
    std::printf(
        "  %4d x %-4d %-38s mip-maps+upload %6.2f ms/MP (last run: storage made %.2f, level 0 %.2f, deleted %.2f)\n",
        side, side, way.name, 1e3 * whole / megapixels, 1e3 * made / megapixels, 1e3 * level0 / megapixels,
        1e3 * deleted / megapixels);
  }
}

GLuint freshTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  return texture;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  platform::HeadlessGLContext context;
  if (!context.create(64, 64)) {
    std::printf("no OpenGL context (run under scripts/with-display.sh)\n");
    return 1;
  }
  const float none[3] = {0, 0, 0}, one[3] = {1, 1, 1}, some[3] = {0.1f, 0, 0};
  std::printf("ms per megapixel, best of %d: decode | adjust+scale (none / constcolor) | mip-maps+upload\n", runs);
  for (int side : {1024, 4096}) {
    const double megapixels = side * static_cast<double>(side) / 1e6;
    image source(side, side);
    paint(source);
    for (const char* extension : {"bmp", "tga", "png", "jpg"}) {
      std::string path = dir + "/bench_texture_" + std::to_string(getpid()) + "." + extension;
      source.write(path.c_str());

      image picture;
      double decode = bestSeconds([&] { picture.read(path.c_str()); });
      double adjustNone = bestSeconds([&] { textureImage texels(picture, none, one); });
      double adjustSome = bestSeconds([&] { textureImage texels(picture, some, one); });
      textureImage texels(picture, none, one);
      double upload = bestSeconds([&] {
        GLuint texture = freshTexture();
        uploadMipmaps(GL_TEXTURE_2D, texels.width, texels.height, GL_BGRA, texels.texels);
        glFinish();
        glDeleteTextures(1, &texture);
      });
      // The smaller levels alone, without OpenGL.
      std::unique_ptr<unsigned char[]> levels(new unsigned char[static_cast<std::size_t>(side) * side * 2]);
      double build = bestSeconds([&] {
        const unsigned char* in = texels.texels;
        unsigned char* out = levels.get();
        for (int w = side; w > 1; w /= 2) {
          halveTexels(in, w, w, out);
          in = out;
          out += static_cast<std::size_t>(w / 2) * (w / 2) * 4;
        }
      });
      std::printf("%4d x %-4d %-4s %7.2f | %6.2f / %6.2f | %7.2f (levels alone %.2f)\n", side, side, extension,
                  1e3 * decode / megapixels, 1e3 * adjustNone / megapixels, 1e3 * adjustSome / megapixels,
                  1e3 * upload / megapixels, 1e3 * build / megapixels);

      if (std::strcmp(extension, "png") == 0) {
        double alone = libpngDecode(path);
        double whole = bestSeconds([&] {
          image read;
          read.read(path.c_str());
          textureImage made(read, none, one);
          GLuint texture = freshTexture();
          uploadMipmaps(GL_TEXTURE_2D, made.width, made.height, GL_BGRA, made.texels);
          glFinish();
          glDeleteTextures(1, &texture);
        });
        std::printf("%4d x %-4d png: libpng decode alone %.2f ms/MP, whole path %.2f ms/MP, ratio %.2f (goal <= 2)\n",
                    side, side, 1e3 * alone / megapixels, 1e3 * whole / megapixels, whole / alone);
      }
      std::remove(path.c_str());
    }
  }
  std::printf("upload ways, best of %d:\n", runs);
  for (int side : {1024, 4096}) {
    image source(side, side);
    paint(source);
    compareUploadWays(side, source.pixels.get());
  }
  return 0;
}
