// Phong shading is split into pieces on the CPU every frame. This draws a sphere of
// resolution 16 that fills a 400 x 400 picture through the gouraud and the phong
// shaders, 50 frames of scene::drawFrame each, and prints the median frame times, their
// ratio (goal: phong at most 5 x gouraud) and the pieces phong draws per frame. Each
// frame ends with glFinish, so the GL work is counted.
//
// It also builds a 128 x 128 x 128 noise map with 4 octaves and prints its build time
// (one pass over the texels into one buffer, then the upload).
//
// Run under an X display: scripts/with-display.sh build/<preset>/bench/bench_phong
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/Application.h"
#include "platform/WindowSystem.h"
#include "quietly.h"
#include "render/OpenGLWin.h"
#include "render/scene.h"
#include "shaders/gouraudShader.h"
#include "shaders/noiseMap.h"
#include "shaders/phongShader.h"
#include "shapes/sphere.h"

namespace {

constexpr int frames = 50;
constexpr int pictureSize = 400;

double medianMilliseconds(const std::function<void()>& frame) {
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) {
    auto start = std::chrono::steady_clock::now();
    frame();
    glFinish();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return (times[frames / 2 - 1] + times[frames / 2]) / 2;
}

}  // namespace

int main() {
  if (!platform::windowSystemAvailable()) {
    std::fprintf(stderr, "bench_phong needs an X display (run it under scripts/with-display.sh)\n");
    return 1;
  }
  OpenGLWin window;
  Application application;
  scene theScene;
  quietly([&] {
    window.create(0, 0, pictureSize, pictureSize, false);
    window.initialize();
    theScene.attach(&application, &window);
  });
  if (!window.createPBuffer(0, pictureSize, pictureSize, false)) return 1;

  // The default camera sits 5 units out with a 20 degree field of view: a radius of
  // 0.85 fills the picture.
  sphere ball(vector4(0, 0, 0, 1), 0.85f, 16, "ball");
  theScene.currentShape = &ball;
  theScene.nearDistance = 3;

  gouraudShader gouraud;
  phongShader phong;
  double times[2] = {};
  long long pieces = 0;
  shader* shaders[2] = {&gouraud, &phong};
  for (int i = 0; i < 2; ++i) {
    ball.ownShader = shaders[i];
    shaders[i]->setOwner(&ball);
    shaders[i]->setScene(&theScene);
    quietly([&] { theScene.drawFrame(false, ""); });  // buffer objects made, not counted
    long long before = phong.piecesDrawn();
    quietly([&] { times[i] = medianMilliseconds([&] { theScene.drawFrame(false, ""); }); });
    pieces = (phong.piecesDrawn() - before) / frames;
  }
  ball.ownShader = nullptr;

  // The splitting alone, without OpenGL: every triangle of the sphere once, as seen by
  // the camera of the frames above.
  window.makeCurrent();
  const phongSubdivision::windowProjection projection = phongSubdivision::fromOpenGL();
  phongSubdivision split;
  const double splitting = medianMilliseconds([&] {
    split.clear();
    for (int t = 0; t < ball.triangleCount; ++t) {
      const vertexRecord* v = ball.vertices.data();
      const int* index = ball.triangles.data() + 3 * t;
      split.subdivide(projection, v[index[0]].position, v[index[1]].position, v[index[2]].position, v[index[0]].normal,
                      v[index[1]].normal, v[index[2]].normal, nullptr, nullptr, nullptr);
    }
  });

  std::printf("sphere of resolution 16: %d triangles, %d x %d pixels, %d frames\n", ball.triangleCount, pictureSize,
              pictureSize, frames);
  std::printf("median frame, gouraud: %8.2f ms\n", times[0]);
  std::printf("median frame, phong:   %8.2f ms (%lld pieces per frame)\n", times[1], pieces);
  std::printf("ratio: %.2f (goal: at most 5)\n", times[1] / times[0]);
  std::printf("splitting alone, each triangle once: %8.2f ms (%d pieces)\n", splitting, split.pieceCount());
  // Those pieces drawn alone, lit as in the frames, without splitting: what OpenGL costs.
  glEnable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
  const double drawing = medianMilliseconds([&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    split.draw();
  });
  std::printf("drawing those pieces alone:          %8.2f ms\n", drawing);
  glDisable(GL_LIGHTING);
  const double unlit = medianMilliseconds([&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    split.draw();
  });
  std::printf("drawing those pieces unlit:          %8.2f ms\n", unlit);

  noiseMap noise;
  noise.size = 128;
  noise.octaves = 4;
  noise.startPeriod = 64;
  auto start = std::chrono::steady_clock::now();
  quietly([&] {
    noise.begin();
    noise.end();
  });
  glFinish();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("noise map 128 x 128 x 128, 4 octaves: built and uploaded in %.3f s (%.1f ns per texel)\n", seconds,
              1e9 * seconds / (128.0 * 128 * 128));
  return 0;
}
