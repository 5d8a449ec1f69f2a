// A sphere of resolution 500 (a million triangles, drawn inside and then outside as
// every sphere is) through the gouraud shader, 100 frames of scene::drawFrame, against
// the same two glDrawElements calls on the same buffer objects in the same context and
// target with the same lights and matrices. Prints the median frame times and their
// ratio (goal: at most 1.15). Each frame ends with glFinish, so the GL work is counted.
//
// Run under an X display: scripts/with-display.sh build/<preset>/bench/bench_sphere
#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <vector>

#include "geometry/vertexRecord.h"
#include "render/scene.h"
#include "render/OpenGLWin.h"
#include "shapes/sphere.h"

#include "benchWindow.h"
#include "frameTiming.h"
#include "quietly.h"

namespace {

constexpr int frames = 100;
constexpr int pictureSize = 400;

// The sphere's own two passes, with nothing around them.
void drawBare(const sphere& ball) {
  constexpr GLsizei stride = sizeof(vertexRecord);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBindBuffer(GL_ARRAY_BUFFER, ball.vertexBufferId);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ball.indexBufferId);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(vertexRecord, position)));
  glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(vertexRecord, normal)));
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glDrawElements(GL_TRIANGLES, 3 * ball.triangleCount, GL_UNSIGNED_INT, nullptr);
  glCullFace(GL_BACK);
  glDrawElements(GL_TRIANGLES, 3 * ball.triangleCount, GL_UNSIGNED_INT, nullptr);
  glDisable(GL_CULL_FACE);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace

int main() {
  if (!displayAvailableFor("bench_sphere")) return 1;
  benchWindow bench(pictureSize);
  OpenGLWin& window = bench.window;
  scene& theScene = bench.theScene;
  sphere ball(vector4(0, 0, 0, 1), 1, 500, "ball");
  theScene.currentShape = &ball;
  theScene.nearDistance = 3;  // the whole sphere beyond the near plane
  if (!window.createPBuffer(0, pictureSize, pictureSize, false)) return 1;

  // The first frame makes the buffer objects; it is not counted.
  quietly([&] { theScene.drawFrame(false, ""); });
  glFinish();
  if (!ball.vertexBufferId || !ball.indexBufferId) {
    std::fprintf(stderr, "bench_sphere: the driver gave no buffer objects\n");
    return 1;
  }

  double sceneTime = 0;
  quietly([&] { sceneTime = medianMilliseconds(frames, [&] { theScene.drawFrame(false, ""); }); });
  // The lights, matrices and material of the last frame are still in place.
  window.makeCurrent();
  glEnable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
  double bareTime = medianMilliseconds(frames, [&] { drawBare(ball); });

  std::printf("sphere of resolution 500: %d triangles, drawn twice per frame, %d x %d pixels, %d frames\n",
              ball.triangleCount, pictureSize, pictureSize, frames);
  std::printf("median frame, scene::drawFrame with the gouraud shader: %8.2f ms\n", sceneTime);
  std::printf("median frame, bare glDrawElements:                      %8.2f ms\n", bareTime);
  std::printf("ratio: %.3f (goal: at most 1.15)\n", sceneTime / bareTime);
  return 0;
}
