// Assembles textures from picture files of sizes the input chooses: explicit mip-map
// levels (slots 0 to 7 of a texture block) and cube maps (the box shape, faces in slots
// 0 to 5, with a face missing, a gap or more slots than faces), in every picture format,
// sides from 0 to 300 pixels, powers of two or not, square or not. The texture is made
// in an off-screen OpenGL context and drawn with a mip-mapping filter.
//
// Input: byte 0 chooses the box shape (bit 0), the filter (bits 1 and 2) and whether a
// slot is left out (bit 3); byte 1 the number of slots (1 to 8); then three bytes a
// slot: width, height and format (bmp, tga, png, jpg). A texture that is made without a
// report must be complete: explicit levels each half the one before down from the
// first, as OpenGL keeps them. Each picture file is written once, named by its size and
// format ("5x3.png"). Needs an X display (scripts/with-display.sh):
//   build/fuzz/fuzz/fuzz_texturelevels build/fuzz/corpus-texturelevels fuzz/corpus/texturelevels
#include <GL/glew.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "diagnostics/Diagnostics.h"
#include "imagefile/image.h"
#include "language/tokenReader.h"
#include "platform/HeadlessGLContext.h"
#include "shaders/createShader.h"
#include "shaders/textureShader.h"

namespace {

struct reportedError {};

struct fixture {
  platform::HeadlessGLContext context;
  bool drawing = false;
};

fixture& setUp() {
  static fixture* made = [] {
    auto* f = new fixture;
    std::string directory = "/tmp/scenolux-fuzz-texturelevels-" + std::to_string(getpid());
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
    if (!std::freopen("/dev/null", "w", stdout)) return f;
    setErrorExitHandler([] { throw reportedError{}; });
    f->drawing = f->context.create(16, 16);
    return f;
  }();
  return *made;
}

void fail(const char* what, int slot, int width, int height) {
  std::fprintf(stderr, "texture levels: %s (slot %d: %d x %d)\n", what, slot, width, height);
  std::abort();
}

// Side lengths: mostly small, now and then 0 or a few hundred.
int side(std::uint8_t code) {
  if (code < 200) return code % 67;
  if (code < 250) return 1 << (code % 9);
  return 250 + (code - 250) * 10;
}

// Writes the picture of that size once: its pixels depend on nothing else.
void writePicture(const std::string& name, int width, int height) {
  std::error_code error;
  if (std::filesystem::exists(name, error)) return;
  if (width <= 0 || height <= 0) {
    // A file that claims no pixels: an empty file of that name.
    if (FILE* file = std::fopen(name.c_str(), "wb")) std::fclose(file);
    return;
  }
  image picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.setPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 0x030507 + y * 0x070301));
  picture.write(name.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fixture& f = setUp();
  if (!f.drawing || size < 2) return 0;
  const bool box = data[0] & 1;
  const char* const filters[] = {"linear", "trilinear", "nearest_mipmaped", "bilinear"};
  const char* filter = filters[(data[0] >> 1) & 3];
  const bool leaveOneOut = data[0] & 8;
  const int slots = 1 + data[1] % 8;
  const char* const extensions[] = {"bmp", "tga", "png", "jpg"};

  std::string block = std::string(box ? "shape box entity reflection " : "") + "minfilter " + filter + "\n";
  int widths[8] = {}, heights[8] = {};
  int given = 0;
  for (int slot = 0; slot < slots; ++slot) {
    const std::size_t at = 2 + 3 * static_cast<std::size_t>(slot);
    if (at + 2 >= size) break;
    widths[slot] = side(data[at]);
    heights[slot] = side(data[at + 1]);
    const std::string name =
        std::to_string(widths[slot]) + "x" + std::to_string(heights[slot]) + "." + extensions[data[at + 2] % 4];
    writePicture(name, widths[slot], heights[slot]);
    given = slot + 1;
    if (leaveOneOut && slot == 1 + data[0] % 3) continue;
    block += "texture " + name + " " + std::to_string(slot) + "\n";
  }
  if (given == 0) return 0;
  block = "texture " + block + "end\n";
  if (FILE* file = std::fopen("block.vsc", "wb")) {
    std::fputs(block.c_str(), file);
    std::fclose(file);
  } else {
    return 0;
  }

  tokenReader reader;
  if (!reader.open("block.vsc")) return 0;
  std::unique_ptr<shader> made;
  try {
    bool shared = false;
    made.reset(createShader(reader, &shared));
  } catch (const reportedError&) {
    return 0;
  }
  auto* texture = dynamic_cast<textureShader*>(made.get());
  if (!texture) return 0;

  while (glGetError() != GL_NO_ERROR) {
  }
  try {
    texture->begin();
  } catch (const reportedError&) {
    texture->end();
    while (glGetError() != GL_NO_ERROR) {
    }
    return 0;
  }
  const vector4 corners[3] = {vector4(-1, -1, 0, 1), vector4(1, -1, 0, 1), vector4(0, 1, 0, 1)};
  const vector4 normals[3] = {vector4(0, 0, 1, 0), vector4(0, 0, 1, 0), vector4(0, 0, 1, 0)};
  const vector4 coords[3] = {vector4(0, 0, 0, 0), vector4(4, 0, 0, 0), vector4(0, 4, 0, 0)};
  texture->drawPolygon(3, corners, normals, normals[0], coords);

  // What the texture object holds, as OpenGL keeps it.
  const int count = texture->imageCount();
  if (texture->target == GL_TEXTURE_2D && texture->textureObject != 0 && count > 1) {
    GLint baseWidth = 0, baseHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &baseWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &baseHeight);
    for (int level = 1; level < count; ++level) {
      GLint width = 0, height = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
      const int wantWidth = baseWidth >> level > 0 ? baseWidth >> level : 1;
      const int wantHeight = baseHeight >> level > 0 ? baseHeight >> level : 1;
      if (width != wantWidth || height != wantHeight) fail("a mip-map level of the wrong size taken", level, width, height);
    }
  }
  if (texture->target == GL_TEXTURE_CUBE_MAP && texture->textureObject != 0) {
    GLint first = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH, &first);
    for (int face = 0; face < 6; ++face) {
      GLint width = 0, height = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_WIDTH, &width);
      glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_HEIGHT, &height);
      if (width == 0 || width != height || width != first) fail("a cube map face missing or unequal", face, width, height);
    }
  }
  texture->end();
  if (texture->textureObject != 0 && glGetError() != GL_NO_ERROR)
    fail("OpenGL refused the texture without a report", 0, widths[0], heights[0]);
  while (glGetError() != GL_NO_ERROR) {
  }
  return 0;
}
