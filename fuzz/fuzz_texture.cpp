// Feeds arbitrary text to the shader factory as a texture block ("texture ..." or
// "summedareamap ...") and draws with the shader it makes in an off-screen OpenGL
// context: the images it names are loaded, scaled, mip-mapped or put on cube faces,
// and a triangle list and a polygon go through it. The pictures a block can name are
// tiny ones this target writes at start into its working directory: tiny.bmp (3 x 2),
// tiny.tga (1 x 1), tiny.png (2 x 2), tiny.jpg (4 x 4), half.bmp (1 x 1). Seeds are in
// fuzz/corpus/texture; needs an X display (scripts/with-display.sh):
//   build/fuzz/fuzz/fuzz_texture -dict=fuzz/texture.dict fuzz/corpus/texture
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "diagnostics/Diagnostics.h"
#include "imagefile/image.h"
#include "language/tokenReader.h"
#include "platform/HeadlessGLContext.h"
#include "render/scene.h"
#include "shaders/createShader.h"
#include "shaders/textureShader.h"
#include "shapes/shape.h"
#include "shapes/shapeFactory.h"
#include "shapes/shapeRegistry.h"

namespace {

struct reportedError {};

struct fixture {
  platform::HeadlessGLContext context;
  bool drawing = false;
  std::unique_ptr<scene> theScene;
  shape* owner = nullptr;
};

void writePicture(const char* name, int width, int height) {
  image picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.setPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 0x405080 + y * 0x203010));
  picture.write(name);
}

fixture& setUp() {
  static fixture* made = [] {
    auto* f = new fixture;
    std::string directory = "/tmp/scenolux-fuzz-texture-" + std::to_string(getpid());
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
    if (!std::freopen("/dev/null", "w", stdout)) return f;
    setErrorExitHandler([] { throw reportedError{}; });
    writePicture("tiny.bmp", 3, 2);
    writePicture("tiny.tga", 1, 1);
    writePicture("tiny.png", 2, 2);
    writePicture("tiny.jpg", 4, 4);
    writePicture("half.bmp", 1, 1);
    f->drawing = f->context.create(16, 16);
    f->theScene = std::make_unique<scene>();
    if (FILE* file = std::fopen("owner.vsc", "wb")) {
      std::fputs("sphere owner resolution 4 end\n", file);
      std::fclose(file);
    }
    tokenReader reader;
    if (reader.open("owner.vsc")) f->owner = createShape(reader, f->theScene.get());
    return f;
  }();
  return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fixture& f = setUp();
  if (FILE* file = std::fopen("block.vsc", "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    return 0;
  }
  tokenReader reader;
  if (!reader.open("block.vsc")) return 0;
  shader* made = nullptr;
  bool shared = false;
  try {
    made = createShader(reader, &shared);
  } catch (const reportedError&) {
    return 0;
  }
  std::unique_ptr<shader> owned(shared ? nullptr : made);
  auto* texture = dynamic_cast<textureShader*>(made);
  if (!texture || !f.drawing || !f.owner) return 0;
  texture->setOwner(f.owner);
  texture->setScene(f.theScene.get());

  vertexRecord records[3] = {};
  const vector4 corners[3] = {vector4(-0.5f, -0.5f, 0, 1), vector4(0.5f, -0.5f, 0, 1), vector4(0, 0.5f, 0, 1)};
  vector4 normals[3], coords[3];
  for (int i = 0; i < 3; ++i) {
    records[i].position = corners[i];
    records[i].normal = normals[i] = vector4(0, 0, 1, 0);
    records[i].texCoord = coords[i] = vector4(0.5f * i, 0.25f * i, 0, 0);
  }
  const int indices[3] = {0, 1, 2};
  const vector4 faceNormal(0, 0, 1, 0);
  try {
    texture->begin();
    texture->drawTriangles(3, 1, records, 0, indices, 0, &faceNormal);
    texture->drawPolygon(3, corners, normals, faceNormal, coords);
    texture->end();
    texture->begin();  // the second time only binds
    texture->end();
  } catch (const reportedError&) {
    texture->end();
  }
  return 0;
}
