// Builds the maps that are made on the processor and prints their build times, best of
// a few runs: the light map of a 256-texel cube with three lights (the bake alone, then
// the upload of its six faces with their mip-maps), the faces of a 256-texel
// normalization cube map, and the normals of a 1024 x 1024 height picture. Each bake is
// one pass over the texels with nothing allocated per texel. Needs an OpenGL context
// for the upload (run under scripts/with-display.sh):
//
//   build/release/bench/bench_lightMap

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "imagefile/image.h"
#include "platform/HeadlessGLContext.h"
#include "quietly.h"
#include "render/scene.h"
#include "render/sceneShadingContext.h"
#include "shaders/lightMap.h"
#include "shaders/mipmapChain.h"
#include "shaders/normalMap.h"
#include "shaders/normalizationCubeMap.h"

namespace {

constexpr int runs = 5;

using clock_type = std::chrono::steady_clock;

template <typename Fn>
double bestSeconds(Fn&& fn) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto start = clock_type::now();
    fn();
    best = std::min(best, std::chrono::duration<double>(clock_type::now() - start).count());
  }
  return best;
}

void setLight(scene& s, int j, float x, float y, float z, float red, float green, float blue) {
  lightRecord& light = s.lights[j];
  light.setDefaults();
  light.position[0] = x;
  light.position[1] = y;
  light.position[2] = z;
  light.color[0] = red;
  light.color[1] = green;
  light.color[2] = blue;
}

}  // namespace

int main() {
  platform::HeadlessGLContext context;
  if (!context.create(64, 64)) {
    std::fprintf(stderr, "needs an X display with GLX (run under scripts/with-display.sh)\n");
    return 1;
  }
  installSceneShadingContext();
  std::unique_ptr<scene> lit;
  quietly([&] { lit = std::make_unique<scene>(); });
  // Three lights close together, so that the product of their lobes is not black everywhere.
  setLight(*lit, 0, 1, 4, 2, 1, 0.9f, 0.8f);
  setLight(*lit, 1, 2, 4, 1, 0.9f, 1, 0.9f);
  setLight(*lit, 2, 1, 5, 1, 0.8f, 0.9f, 1);
  lit->lightCount = 3;

  lightMap map;
  map.setScene(lit.get());
  map.size = 256;
  map.shininess = 10;
  const double texels = 6.0 * 256 * 256;
  double bake = bestSeconds([&] { map.bake(); });
  std::printf("light map, 256-texel cube, 3 lights: bake %.1f ms (%.1f ns a texel, %.1f ns a light evaluation)\n",
              bake * 1e3, bake / texels * 1e9, bake / (texels * 3) * 1e9);

  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
  double upload = bestSeconds([&] {
    for (int f = 0; f < 6; ++f)
      uploadMipmaps(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f), 256, 256, GL_BGRA,
                    map.faces[f].pixels.get());
    glFinish();
  });
  std::printf("light map, 256-texel cube: upload of the six faces with mip-maps %.1f ms\n", upload * 1e3);
  glDeleteTextures(1, &texture);

  normalizationCubeMap cube;
  cube.size = 256;
  double faces = bestSeconds([&] { cube.makeFaces(); });
  std::printf("normalization cube map, 256-texel cube: faces %.1f ms (%.1f ns a texel)\n", faces * 1e3,
              faces / texels * 1e9);

  image heights(1024, 1024);
  unsigned char* p = heights.pixels.get();
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x, p += 4) p[0] = p[1] = p[2] = static_cast<unsigned char>((x ^ y) & 0xFF);
  double normals = bestSeconds([&] { image made = normalMap::normalsOf(heights, 4, true, true); });
  std::printf("normal map, 1024 x 1024 height picture: normals %.1f ms (%.1f ns a texel)\n", normals * 1e3,
              normals / (1024.0 * 1024) * 1e9);
  return 0;
}
