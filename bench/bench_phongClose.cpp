// Phong shading of a shape that fills a large picture from close by, where the pieces
// would once run into the billions: a sphere of resolution 200 drawn through the phong
// shader into a 2000 x 2000 off-screen picture, the camera just outside it. Prints, for
// a few distances, the seconds of one frame (split and drawn, with glFinish), the pieces
// split, whether the shape's budget of pieces was used up, and the process's peak
// resident memory so far. The memory should stay a few hundred MB at most whatever the
// distance: pieces outside the picture are not split, the pieces of a frame are bounded,
// and those too many to keep are drawn in batches.
//
// Needs an OpenGL context (run under scripts/with-display.sh):
//   build/release/bench/bench_phongClose [picture side]
#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "benchWindow.h"
#include "quietly.h"
#include "shaders/phongShader.h"
#include "shapes/sphere.h"

namespace {

double peakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!displayAvailableFor("bench_phongClose")) return 1;
  const int side = argc > 1 ? std::atoi(argv[1]) : 2000;
  benchWindow bench(64);
  OpenGLWin& window = bench.window;
  scene& theScene = bench.theScene;
  bool made = false;
  quietly([&] { made = window.createPBuffer(0, side, side, false); });
  if (!made) {
    std::fprintf(stderr, "no off-screen picture of %d x %d here\n", side, side);
    return 1;
  }
  sphere ball(vector4(0, 0, 0, 1), 1, 200, "ball");
  phongShader phong;
  ball.ownShader = &phong;
  phong.setOwner(&ball);
  phong.setScene(&theScene);
  theScene.currentShape = &ball;
  theScene.fov = 60;
  theScene.fovGiven = true;
  theScene.nearDistance = 0.01f;
  std::printf("sphere of resolution 200 (%d triangles), phong, %d x %d pixels; peak memory before: %.0f MB\n",
              ball.triangleCount, side, side, peakMegabytes());
  std::printf("%10s %10s %14s %10s %14s\n", "distance", "seconds", "pieces split", "budget", "peak MB");
  for (float distance : {5.0f, 2.0f, 1.2f, 1.05f, 1.01f}) {
    theScene.camera = vector4(0, 0, distance, 1);
    const long long before = phong.piecesSplit();
    const auto start = std::chrono::steady_clock::now();
    quietly([&] {
      window.usePBuffer(0);
      theScene.drawFrame(false, "");
      glFinish();
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%10.2f %10.2f %14lld %10s %14.0f\n", distance, seconds, phong.piecesSplit() - before,
                phong.budgetUsedUp() ? "used up" : "", peakMegabytes());
    std::fflush(stdout);
  }
  ball.ownShader = nullptr;
  return 0;
}
