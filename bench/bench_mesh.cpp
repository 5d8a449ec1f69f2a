// Loads generated height-grid meshes of about 10 thousand, 100 thousand and 1 million
// triangles, in the face-list and the indexed form, and prints the load times and the
// time per triangle. Then draws the 1-million-triangle mesh through the default shader
// and compares it with a bare glDrawElements of the same buffers, then textured through
// the texture shader against a bare glDrawElements with the texture bound (needs a
// display; run it under scripts/with-display.sh). Run by hand:
//   build/release/bench/bench_mesh [directory]   generate, load and remove the grids
//   build/release/bench/bench_mesh --write dir   only write the grid files (for profiling),
//       the 1-million-triangle grid as OBJ (bench_mesh_grid.obj), a one-triangle OBJ and a
//       one-sphere scene for bench/loading_side_by_side.sh
//   build/release/bench/bench_mesh --phases file where the time of loading a face-list
//       file goes: the token reader's rate over the file alone (words read, numbers
//       converted) and the shares of reading words, converting numbers, merging corners,
//       building normals and filling the OpenGL buffers
//   build/release/bench/bench_mesh --load file [N]   load one file N times (default once)
//       and print the fastest load
//   build/release/bench/bench_mesh --draw file   only compare the drawing times
//   build/release/bench/bench_mesh --job file    what a batch run does with a scene file:
//       read it and carry out its "save" commands off screen. --write also writes the
//       jobs bench_mesh_job_faces.vsc and bench_mesh_job_indexed.vsc (the 1-million-
//       triangle grid placed by a component, saved as a 400 x 400 picture). The whole
//       program on such a job, median of five:
//       /usr/bin/time -f "%e s %M KB" build/release/src/app/scenolux --render JOB --output /tmp
#include <GL/glew.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Application.h"
#include "geometry/DrawingStacks.h"
#include "imagefile/image.h"
#include "language/tokenReader.h"
#include "platform/HeadlessGLContext.h"
#include "render/OpenGLWin.h"
#include "render/scene.h"
#include "shaders/textureShader.h"
#include "shapes/mesh.h"
#include "shapes/shapeFactory.h"
#include "shapes/shapeRegistry.h"

#include "frameTiming.h"

namespace {

using clock_type = std::chrono::steady_clock;

double secondsSince(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

float height(int i, int j) { return 2.0f * std::sin(i * 0.05f) * std::cos(j * 0.07f); }

// An n x n grid of quads (2 n^2 triangles) as a scene file of one mesh.
void writeGrid(const std::string& path, int n, bool indexed) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  auto point = [&](int i, int j) { std::fprintf(f, " %.3f %.3f %.4f", i * 0.1f, j * 0.1f, height(i, j)); };
  std::fprintf(f, "mesh grid\n");
  if (indexed) {
    std::fprintf(f, "vertices %d\n", (n + 1) * (n + 1));
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) {
        std::fprintf(f, "vertex coord");
        point(i, j);
        std::fprintf(f, "\n");
      }
    std::fprintf(f, "endvertices\nfaces %d\n", n * n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        int a = i * (n + 1) + j;
        std::fprintf(f, "face 4 index %d %d %d %d\n", a, a + n + 1, a + n + 2, a + 1);
      }
    std::fprintf(f, "endfaces\n");
  } else {
    std::fprintf(f, "%d\n", n * n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        std::fprintf(f, "face 4");
        point(i, j);
        point(i + 1, j);
        point(i + 1, j + 1);
        point(i, j + 1);
        std::fprintf(f, "\n");
      }
  }
  std::fprintf(f, "end\n");
  std::fclose(f);
}

// The grid of writeGrid as an OBJ file, with the same numbers and the same quads.
void writeGridObj(const std::string& path, int n) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) std::fprintf(f, "v %.3f %.3f %.4f\n", i * 0.1f, j * 0.1f, height(i, j));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      int a = i * (n + 1) + j + 1;
      std::fprintf(f, "f %d %d %d %d\n", a, a + n + 1, a + n + 2, a + 1);
    }
  std::fclose(f);
}

void writeText(const std::string& path, const char* text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f || std::fputs(text, f) < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::fclose(f);
}

// Reads the file as the scene interpreter does: the factory reads the whole block.
// The mesh stays registered until deleteAllShapes.
double load(const std::string& path, int& triangles, mesh** loaded = nullptr) {
  auto start = clock_type::now();
  tokenReader reader;
  if (!reader.open(path.c_str())) {
    std::perror(path.c_str());
    std::exit(1);
  }
  auto m = dynamic_cast<mesh*>(createShape(reader, nullptr));
  double seconds = secondsSince(start);
  if (!m) {
    std::fprintf(stderr, "%s: no mesh\n", path.c_str());
    std::exit(1);
  }
  triangles = m->triangleCount();
  if (loaded) *loaded = m;
  return seconds;
}

// Seconds taken by fn, finished with glFinish.
template <typename Fn>
double drawTime(Fn&& fn) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFinish();
  auto start = clock_type::now();
  fn();
  glFinish();
  return secondsSince(start);
}

// The mesh textured through the texture shader's drawTriangles against a bare
// glDrawElements with the same texture bound and the same texture coordinates.
void compareTexturedDrawing(mesh& m, int triangles, int runs) {
  std::string picture = "/tmp/bench_mesh_texture_" + std::to_string(getpid()) + ".bmp";
  image checker(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) checker.setPixel(x, y, ((x / 16 + y / 16) % 2) ? 0xFFC03020u : 0xFFF0E8D0u);
  checker.write(picture.c_str());
  textureShader texture;
  std::snprintf(texture.textureFiles[0], sizeof texture.textureFiles[0], "%s", picture.c_str());
  texture.minFilter = GL_LINEAR_MIPMAP_LINEAR;
  std::printf("  ");
  texture.begin();  // reads the picture, binds and enables the texture
  std::remove(picture.c_str());
  const GLuint vertexBuffer = m.vertexBufferId(), indexBuffer = m.indexBufferId();
  auto shaderDraw = [&] {
    texture.drawTriangles(m.vertexCount(), m.triangleCount(), nullptr, vertexBuffer, nullptr, indexBuffer, nullptr);
  };
  auto bareDraw = [&] {
    glEnable(GL_TEXTURE_2D);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(vertexRecord), reinterpret_cast<const void*>(offsetof(vertexRecord, position)));
    glNormalPointer(GL_FLOAT, sizeof(vertexRecord), reinterpret_cast<const void*>(offsetof(vertexRecord, normal)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(vertexRecord),
                      reinterpret_cast<const void*>(offsetof(vertexRecord, texCoord)));
    glDrawElements(GL_TRIANGLES, 3 * m.triangleCount(), GL_UNSIGNED_INT, nullptr);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  };
  std::vector<double> shaderTimes, bareTimes;
  for (int i = 0; i < runs; ++i) {
    shaderTimes.push_back(drawTime(shaderDraw));
    bareTimes.push_back(drawTime(bareDraw));
  }
  texture.end();
  double shaded = median(shaderTimes), bare = median(bareTimes);
  std::printf(
      "textured drawing %d triangles (median of %d): texture shader %.1f ms, bare glDrawElements %.1f ms, "
      "ratio %.2f (goal <= 1.1)\n",
      triangles, runs, 1e3 * shaded, 1e3 * bare, shaded / bare);
}

void compareDrawing(const std::string& path) {
  platform::HeadlessGLContext context;
  if (!context.create(400, 400)) {
    std::printf("drawing: no OpenGL context (run under scripts/with-display.sh)\n");
    return;
  }
  int triangles = 0;
  mesh* m = nullptr;
  load(path, triangles, &m);
  glViewport(0, 0, 400, 400);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  vector4 lo, hi;
  m->bounds(lo, hi);
  glOrtho(lo.x, hi.x, lo.y, hi.y, -hi.z - 1, -lo.z + 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHT0);

  m->draw();  // makes the buffers
  glFinish();
  auto bareDraw = [&] {
    glEnable(GL_LIGHTING);
    glBindBuffer(GL_ARRAY_BUFFER, m->vertexBufferId());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->indexBufferId());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(vertexRecord), reinterpret_cast<const void*>(offsetof(vertexRecord, position)));
    glNormalPointer(GL_FLOAT, sizeof(vertexRecord), reinterpret_cast<const void*>(offsetof(vertexRecord, normal)));
    glDrawElements(GL_TRIANGLES, 3 * m->triangleCount(), GL_UNSIGNED_INT, nullptr);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  };
  // Taken in turns, so that a change in the machine's load hits both alike.
  const int runs = 11;
  std::vector<double> shapeTimes, bareTimes;
  for (int i = 0; i < runs; ++i) {
    shapeTimes.push_back(drawTime([&] { m->draw(); }));
    bareTimes.push_back(drawTime(bareDraw));
  }
  double shape = median(shapeTimes), bare = median(bareTimes);
  std::printf("drawing %d triangles (median of %d): mesh %.1f ms, bare glDrawElements %.1f ms, ratio %.2f%s\n",
              triangles, runs, 1e3 * shape, 1e3 * bare, shape / bare,
              m->vertexBufferId() ? "" : " (no buffer objects: drawn from memory)");
  compareTexturedDrawing(*m, triangles, runs);
  deleteAllShapes();
}

// A scene file that includes a grid file, places it by a component and saves a picture.
void writeJob(const std::string& path, const std::string& gridFile, int n) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  float middle = n * 0.05f;
  std::fprintf(f, "resolution 400\ncamera %g %g %g\ninterest %g %g 0\n", middle, middle - 120, 160.0, middle, middle);
  std::fprintf(f, "include %s\ncomponent placed 1 object grid color 0.6 0.8 0.5 end\n", gridFile.c_str());
  std::fprintf(f, "save placed bench_mesh_job.bmp\n");
  std::fclose(f);
}

// Reads a scene file with a hidden drawing window, as batch drawing does.
void runJob(const char* path) {
  auto start = clock_type::now();
  Application application;
  OpenGLWin window;
  window.create(0, 0, 400, 400, false);
  window.initialize();
  scene theScene;
  theScene.attach(&application, &window);
  theScene.openFile(path);
  std::printf("job %s: %.3f s\n", path, secondsSince(start));
  deleteAllShapes();
}

// Processor seconds of this process: on a machine shared with other work, steadier than
// the time on the wall.
double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Processor seconds of the fastest of three runs of fn.
template <typename Fn>
double fastest(Fn&& fn) {
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    double start = processorSeconds();
    fn();
    best = std::min(best, processorSeconds() - start);
  }
  return best;
}

// Where the time of loading a face-list file goes. Reading words and converting numbers
// are timed as passes of the token reader over the whole file; building normals by
// running that step again on the loaded mesh (it gives the same result); merging corners
// is the rest of the load; buffers are the two uploads the first draw makes.
void phases(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::fseek(f, 0, SEEK_END);
  const double megabytes = static_cast<double>(std::ftell(f)) / 1e6;
  std::fclose(f);

  auto pass = [&](bool numbers) {
    tokenReader reader;
    reader.open(path.c_str());
    char word[tokenReader::wordSize];
    double value;
    long count = 0;
    for (;;) {
      if (numbers && reader.readNumber(value)) {
        ++count;
        continue;
      }
      if (!reader.readWord(word)) break;
      ++count;
    }
    return count;
  };
  const double words = fastest([&] { pass(false); });
  const double reading = fastest([&] { pass(true); });
  int triangles = 0;
  mesh* m = nullptr;
  double loading = 1e30;
  for (int run = 0; run < 3; ++run) {
    double start = processorSeconds();
    load(path, triangles, &m);
    loading = std::min(loading, processorSeconds() - start);
    if (run < 2) deleteAllShapes();
  }
  const double normals = fastest([&] { m->finishGeometry(); });

  double buffers = 0;
  platform::HeadlessGLContext context;
  if (context.create(64, 64) && glGenBuffers) {
    buffers = fastest([&] {
      GLuint ids[2];
      glGenBuffers(2, ids);
      glBindBuffer(GL_ARRAY_BUFFER, ids[0]);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->vertexCount() * sizeof(vertexRecord)),
                   m->vertexArray(), GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ids[1]);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(3 * sizeof(int) * m->triangleCount()),
                   m->triangleIndices(), GL_STATIC_DRAW);
      glFinish();
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
      glDeleteBuffers(2, ids);
    });
  } else {
    std::printf("  (no OpenGL buffers here: run under scripts/with-display.sh for the upload)\n");
  }
  deleteAllShapes();

  const double converting = std::max(0.0, reading - words);
  const double merging = std::max(0.0, loading - reading - normals);
  const double total = loading + buffers;
  std::printf("phases of %s (%.1f MB, %d triangles, processor time, fastest of 3)\n", path.c_str(), megabytes, triangles);
  std::printf("  token reader over the file alone: %.3f s, %.0f MB/s (goal >= 400)\n", reading, megabytes / reading);
  std::printf("  load %.3f s + buffers %.3f s = %.3f s\n", loading, buffers, total);
  const struct {
    const char* name;
    double seconds;
  } parts[] = {{"reading words", words},
               {"converting numbers", converting},
               {"merging corners", merging},
               {"building normals", normals},
               {"filling buffers", buffers}};
  for (const auto& part : parts)
    std::printf("  %-20s %7.3f s  %5.1f %%\n", part.name, part.seconds, 100 * part.seconds / total);
}

const int sides[] = {71, 224, 707};

std::string gridPath(const std::string& dir, int n, bool indexed) {
  return dir + "/bench_mesh_" + std::to_string(n) + (indexed ? "_indexed" : "_faces") + ".vsc";
}

}  // namespace

int main(int argc, char** argv) {
  std::string option = argc > 1 ? argv[1] : "";
  if (option == "--load" && argc > 2) {
    const int times = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    int triangles = 0;
    double fastest = 1e30;
    for (int run = 0; run < times; ++run) {
      fastest = std::min(fastest, load(argv[2], triangles));
      deleteAllShapes();
    }
    std::printf("%d triangles: %.3f s, %.1f ns per triangle%s\n", triangles, fastest, 1e9 * fastest / triangles,
                times > 1 ? " (fastest of the loads)" : "");
    return 0;
  }
  if (option == "--draw" && argc > 2) {
    compareDrawing(argv[2]);
    return 0;
  }
  if (option == "--job" && argc > 2) {
    runJob(argv[2]);
    return 0;
  }
  if (option == "--phases" && argc > 2) {
    phases(argv[2]);
    return 0;
  }
  if (option == "--write" && argc > 2) {
    const std::string dir = argv[2];
    for (bool indexed : {false, true}) {
      for (int n : sides) writeGrid(gridPath(dir, n, indexed), n, indexed);
      writeJob(dir + "/bench_mesh_job" + (indexed ? "_indexed" : "_faces") + ".vsc", gridPath(dir, sides[2], indexed),
               sides[2]);
    }
    writeGridObj(dir + "/bench_mesh_grid.obj", sides[2]);
    writeText(dir + "/bench_startup_triangle.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    writeText(dir + "/bench_startup_sphere.vsc", "sphere ball\n  radius 1\nend\ndraw ball\n");
    return 0;
  }
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  for (bool indexed : {false, true}) {
    std::printf("%s form\n", indexed ? "indexed" : "face-list");
    for (int n : sides) {
      std::string path = gridPath(dir, n, indexed);
      writeGrid(path, n, indexed);
      int triangles = 0;
      double best = 1e30;
      for (int run = 0; run < 3; ++run) {
        best = std::min(best, load(path, triangles));
        deleteAllShapes();
      }
      std::printf("  %8d triangles: %8.3f s, %7.1f ns per triangle\n", triangles, best, 1e9 * best / triangles);
      if (!indexed && n == sides[2]) phases(path);
      if (indexed && n == sides[2]) compareDrawing(path);
      std::remove(path.c_str());
    }
  }
  return 0;
}
