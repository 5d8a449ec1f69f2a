// What the maps drawn off screen cost per frame, each against the same scene without it
// (median frame times, taken in turns so that a change in the machine's load hits both
// alike; every frame is prepared, drawn at 400 x 400 and finished with glFinish):
//
//   - a shadow map: the 1-million-triangle height grid over a floor that receives its
//     shadow (one extra depth pass of the whole scene into a 1024 x 1024 pBuffer and a
//     copy of its depth), goal <= 2.2 x;
//   - an environment map: a mirror sphere among coloured shapes on a floor, its cube map
//     captured around it at 256 x 256 (six more passes and six copies), goal <= 7.5 x.
//
// Needs an OpenGL context (run under scripts/with-display.sh):
//   build/release/bench/bench_offscreenMaps [directory for the scratch scene files] [frames]
#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Application.h"
#include "platform/LargePages.h"
#include "platform/WindowSystem.h"
#include "frameTiming.h"
#include "quietly.h"
#include "render/scene.h"
#include "shapes/shape.h"
#include "shapes/shapeRegistry.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int gridSide = 707;  // 2 x 707^2 = 999,698 triangles

float height(int i, int j) { return 2.0f * std::sin(i * 0.05f) * std::cos(j * 0.07f); }

std::FILE* create(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  return f;
}

// The grid of bench_mesh (indexed form), a floor 5 below it, and two components: the
// floor plain and the floor with a shadow map whose light looks straight down.
void writeShadowScene(const std::string& path) {
  std::FILE* f = create(path);
  const int n = gridSide;
  const float middle = n * 0.05f;
  std::fprintf(f, "resolution 400\ncamera %g %g 160\ninterest %g %g 0\nlightposition %g %g 150 1\n", middle,
               middle - 120, middle, middle, middle - 20, middle - 20);
  std::fprintf(f, "mesh grid\nvertices %d\n", (n + 1) * (n + 1));
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) std::fprintf(f, "vertex coord %.3f %.3f %.4f\n", i * 0.1f, j * 0.1f, height(i, j));
  std::fprintf(f, "endvertices\nfaces %d\n", n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      int a = i * (n + 1) + j;
      std::fprintf(f, "face 4 index %d %d %d %d\n", a, a + n + 1, a + n + 2, a + 1);
    }
  std::fprintf(f, "endfaces\nend\n");
  std::fprintf(f,
               "mesh floor\n  vertices 4\n"
               "    vertex coord -1 -1 0 norm 0 0 1\n    vertex coord 1 -1 0 norm 0 0 1\n"
               "    vertex coord 1 1 0 norm 0 0 1\n    vertex coord -1 1 0 norm 0 0 1\n"
               "  endvertices\n  faces 1\n    face 4 index 0 1 2 3\n  endfaces\nend\n");
  const char* placed = "  object grid color 0.6 0.8 0.5\n";
  std::fprintf(f, "component plain 2\n  object floor translate %g %g -5 scale 60 60 1 color 0.9 0.9 0.9\n%send\n",
               middle, middle, placed);
  std::fprintf(f,
               "component shadowed 2\n  object floor translate %g %g -5 scale 60 60 1 color 0.9 0.9 0.9\n"
               "    shader shadowmap pos %g %g 150 target %g %g 0 up 0 1 0 fov 40 near 100 far 170 end\n%send\n",
               middle, middle, middle - 20, middle - 20, middle, middle, placed);
  std::fclose(f);
}

// The mirror of examples/reflections.vsc, plain and with its captured cube map.
void writeMirrorScene(const std::string& path) {
  std::FILE* f = create(path);
  std::fprintf(f,
               "resolution 400\ncamera 0 2.2 8\ninterest 0 0.6 0\nlightposition 4 8 6 1\n"
               "backgroundcolor 0.55 0.7 0.9\n"
               "mesh floor\n  vertices 4\n"
               "    vertex coord -1 0 -1 norm 0 1 0\n    vertex coord -1 0 1 norm 0 1 0\n"
               "    vertex coord 1 0 1 norm 0 1 0\n    vertex coord 1 0 -1 norm 0 1 0\n"
               "  endvertices\n  faces 1\n    face 4 index 0 1 2 3\n  endfaces\nend\n"
               "sphere ball resolution 32 end\n"
               "sphere mirror radius 1 resolution 48 end\n"
               "component ring 5\n"
               "  object floor scale 6 1 6 color 0.8 0.75 0.7\n"
               "  object ball translate 2.6 0.6 0 scale 0.6 0.6 0.6 color 0.9 0.15 0.1\n"
               "  object ball translate 0 0.6 2.6 scale 0.6 0.6 0.6 color 0.95 0.85 0.1\n"
               "  object ball translate -2.6 0.6 0 scale 0.6 0.6 0.6 color 0.15 0.75 0.2\n"
               "  object ball translate 0 0.6 -2.6 scale 0.6 0.6 0.6 color 0.2 0.3 0.95\n"
               "end\n"
               "component plain 2\n  object ring\n  object mirror translate 0 1.2 0 color 0.1 0.1 0.1\nend\n"
               "component mirrored 2\n  object ring\n  object mirror translate 0 1.2 0 color 0.1 0.1 0.1\n"
               "    shader environmentmap centerobject mirror width 256 height 256 near 0.1 far 50 end\n"
               "end\n");
  std::fclose(f);
}

double frameSeconds(scene& theScene) {
  glFinish();
  auto start = clock_type::now();
  theScene.drawScene(true, "", false);
  glFinish();
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

// Reads the scene file and compares the frames of the two named shapes.
void compare(const std::string& path, const char* without, const char* with, int frames, const char* what,
             double goal) {
  Application application;
  application.createHidden();
  scene& theScene = application.theScene;
  auto start = clock_type::now();
  quietly([&] { theScene.openFile(path.c_str()); });
  double reading = std::chrono::duration<double>(clock_type::now() - start).count();
  shape* plain = findShape(without);
  shape* mapped = findShape(with);
  if (!plain || !mapped) {
    std::printf("%s: the scene file did not make its shapes\n", path.c_str());
    std::exit(1);
  }
  std::vector<double> plainTimes, mappedTimes;
  quietly([&] {
    // The first frames make the buffers, the pBuffer and the textures.
    for (shape* s : {plain, mapped}) {
      theScene.currentShape = s;
      theScene.drawScene(true, "", true);
      frameSeconds(theScene);
    }
    for (int i = 0; i < frames; ++i) {
      theScene.currentShape = plain;
      plainTimes.push_back(frameSeconds(theScene));
      theScene.currentShape = mapped;
      mappedTimes.push_back(frameSeconds(theScene));
    }
  });
  double a = median(plainTimes), b = median(mappedTimes);
  std::printf("%s (read in %.1f s; median of %d frames): without %.2f ms, with %.2f ms, ratio %.2f (goal <= %.1f)\n",
              what, reading, frames, 1e3 * a, 1e3 * b, b / a, goal);
  deleteAllShapes();
}

}  // namespace

int main(int argc, char** argv) {
  platform::restartWithLargePages(argv);
  if (!platform::windowSystemAvailable()) {
    std::printf("no display (run under scripts/with-display.sh)\n");
    return 1;
  }
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  std::string stem = dir + "/bench_offscreenMaps_" + std::to_string(getpid());

  writeShadowScene(stem + "_shadow.vsc");
  compare(stem + "_shadow.vsc", "plain", "shadowed", frames, "shadow map, 1-million-triangle grid", 2.2);
  std::remove((stem + "_shadow.vsc").c_str());

  writeMirrorScene(stem + "_mirror.vsc");
  compare(stem + "_mirror.vsc", "plain", "mirrored", frames, "environment capture 256 x 256", 7.5);
  std::remove((stem + "_mirror.vsc").c_str());
  return 0;
}
