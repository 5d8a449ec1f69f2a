// Draws a generated height grid of about 1 million triangles through a GLSL program that
// lights every pixel (examples/glsl/lighting.vert and lighting.frag) and through the
// gouraud shader, in turns, and prints the median frame times and their ratio (goal:
// the program at most 1.2 times the gouraud shader), and the fastest frames of each.
// Needs an OpenGL context (run it
// under scripts/with-display.sh):
//
//   build/release/bench/bench_glsl [side of the picture, default 400] [vertex file] [fragment file]
//
// The two files, when given, replace the lighting program.
#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "language/tokenReader.h"
#include "platform/HeadlessGLContext.h"
#include "shaders/glslShader.h"
#include "shaders/gouraudShader.h"
#include "shapes/mesh.h"
#include "shapes/shapeFactory.h"
#include "shapes/shapeRegistry.h"

#include "frameTiming.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int gridSide = 707;  // 2 x 707^2 = 999698 triangles
constexpr int runs = 21;

// An indexed n x n grid of quads with normals, as a scene file of one mesh.
void writeGrid(const std::string& path, int n) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::fprintf(f, "mesh grid\nvertices %d\n", (n + 1) * (n + 1));
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      float x = i * 2.0f / n - 1, y = j * 2.0f / n - 1;
      float z = 0.1f * std::sin(x * 9) * std::cos(y * 7);
      float nx = -0.9f * std::cos(x * 9) * std::cos(y * 7), ny = 0.7f * std::sin(x * 9) * std::sin(y * 7);
      std::fprintf(f, "vertex coord %.4f %.4f %.4f norm %.4f %.4f 1\n", x, y, z, nx, ny);
    }
  std::fprintf(f, "endvertices\nfaces %d\n", n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      int a = i * (n + 1) + j;
      std::fprintf(f, "face 4 index %d %d %d %d\n", a, a + n + 1, a + n + 2, a + 1);
    }
  std::fprintf(f, "endfaces\nend\n");
  std::fclose(f);
}

template <typename Fn>
double frameSeconds(Fn&& draw) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFinish();
  auto start = clock_type::now();
  draw();
  glFinish();
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int side = argc > 1 ? std::max(16, std::atoi(argv[1])) : 400;
  platform::HeadlessGLContext context;
  if (!context.create(side, side)) {
    std::printf("no OpenGL context (run under scripts/with-display.sh)\n");
    return 1;
  }
  std::string path = "/tmp/bench_glsl_grid_" + std::to_string(getpid()) + ".vsc";
  writeGrid(path, gridSide);
  tokenReader reader;
  if (!reader.open(path.c_str())) {
    std::perror(path.c_str());
    return 1;
  }
  auto* grid = dynamic_cast<mesh*>(createShape(reader, nullptr));
  reader.close();
  std::remove(path.c_str());
  if (!grid) {
    std::printf("the grid did not load\n");
    return 1;
  }

  glViewport(0, 0, side, side);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-0.5, 0.5, -0.5, 0.5, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -2.2f);
  glRotatef(-30, 1, 0, 0);
  const GLfloat lightPosition[4] = {1, 2, 3, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
  glEnable(GL_LIGHT0);
  glEnable(GL_DEPTH_TEST);
  grid->draw();  // makes the buffer objects
  glFinish();
  const GLuint vertexBuffer = grid->vertexBufferId(), indexBuffer = grid->indexBufferId();
  const int vertices = grid->vertexCount(), triangles = grid->triangleCount();

  gouraudShader gouraud;
  glslShader program;
  const std::string folder = std::string(SCENOLUX_SOURCE_DIR) + "/examples/glsl/";
  const std::string vertexFile = argc > 3 ? argv[2] : folder + "lighting.vert";
  const std::string fragmentFile = argc > 3 ? argv[3] : folder + "lighting.frag";
  std::snprintf(program.vertexShaderFile, sizeof program.vertexShaderFile, "%s", vertexFile.c_str());
  std::snprintf(program.fragmentShaderFile, sizeof program.fragmentShaderFile, "%s", fragmentFile.c_str());
  auto through = [&](shader& s) {
    return [&] {
      s.begin();
      s.drawTriangles(vertices, triangles, nullptr, vertexBuffer, nullptr, indexBuffer, nullptr);
      s.end();
    };
  };
  program.begin();  // compiles and links
  program.end();
  if (!program.linked()) {
    std::printf("the lighting program did not link\n");
    return 1;
  }

  // Taken in turns, so that a change in the machine's load hits both alike.
  std::vector<double> gouraudTimes, programTimes;
  for (int i = 0; i < runs; ++i) {
    gouraudTimes.push_back(frameSeconds(through(gouraud)));
    programTimes.push_back(frameSeconds(through(program)));
  }
  double g = median(gouraudTimes), p = median(programTimes);
  double gBest = *std::min_element(gouraudTimes.begin(), gouraudTimes.end());
  double pBest = *std::min_element(programTimes.begin(), programTimes.end());
  std::printf("%d triangles, %d x %d pixels, %s, %d frames each:\n", triangles, side, side,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), runs);
  std::printf("  median: gouraud shader %.1f ms, per-pixel lighting program %.1f ms, ratio %.2f (goal <= 1.2)\n",
              1e3 * g, 1e3 * p, p / g);
  // On a busy machine the fastest frame of each says more about the work itself.
  std::printf("  best:   gouraud shader %.1f ms, per-pixel lighting program %.1f ms, ratio %.2f\n", 1e3 * gBest,
              1e3 * pBest, pBest / gBest);
  deleteAllShapes();
  return 0;
}
