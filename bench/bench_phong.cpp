// Phong shading splits triangles into pieces on the CPU. This draws a sphere of
// resolution 16 that fills a 400 x 400 picture through the gouraud and the phong
// shaders, 50 frames of scene::drawFrame each, and prints the median frame times, their
// ratio (goal: phong at most 5 x gouraud) and the pieces phong draws per frame. Each
// frame ends with glFinish, so the GL work is counted; the CPU time of the frame (all
// threads of the process, the renderer's too) is printed beside it, since it varies
// less than the wall-clock time on a busy machine, and so are the pages faulted in a
// frame (memory the C library gave back to the system and the frame took again).
//
// Phong is timed three times: as a still scene draws it (the pieces are kept from the
// first frame), with the camera turning a little every frame (each frame's pieces are
// new), and with keeping turned off. The splitting alone is timed apart, with the
// matrices and culling of the frames, and so is drawing the frame's pieces with the
// cheapest state there is: the floor of what that many triangles cost the renderer.
//
// It also builds a 128 x 128 x 128 noise map with 4 octaves and prints its build time
// (one pass over the texels into one buffer, then the upload).
//
// Run under an X display: scripts/with-display.sh build/<preset>/bench/bench_phong
#include <GL/glew.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

#include "benchWindow.h"
#include "frameTiming.h"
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

double cpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct timing {
  double wall = 0;     // median milliseconds a frame
  double fastest = 0;  // the fastest frame's milliseconds
  double cpu = 0;      // median CPU milliseconds a frame, all threads
  double faults = 0;   // pages faulted in a frame, on average
};

long pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

timing medianFrame(const std::function<void()>& frame) {
  std::vector<double> wall, cpu;
  const long faultsBefore = pageFaults();
  for (int i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuMilliseconds();
    frame();
    glFinish();
    cpu.push_back(cpuMilliseconds() - cpuStart);
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  const double faults = static_cast<double>(pageFaults() - faultsBefore) / frames;
  return {median(wall), *std::min_element(wall.begin(), wall.end()), median(cpu), faults};
}

// A phong shader that notes the triangle lists it is given and how it sees them, so
// that the splitting can be timed alone with the frame's own matrices and culling.
class notingPhongShader : public phongShader {
 public:
  struct list {
    phongSubdivision::windowProjection projection;
    const vertexRecord* vertices;
    const int* indices;
    int triangleCount;
  };
  std::vector<list> lists;
  bool noting = false;

  void drawTriangles(int vertexCount, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                     const int* indices, GLuint indexBuffer, const vector4* faceNormals) override {
    if (noting) lists.push_back({phongSubdivision::fromOpenGL(), vertices, indices, triangleCount});
    phongShader::drawTriangles(vertexCount, triangleCount, vertices, vertexBuffer, indices, indexBuffer,
                               faceNormals);
  }
};

}  // namespace

int main() {
  if (!displayAvailableFor("bench_phong")) return 1;
  benchWindow bench(pictureSize);
  OpenGLWin& window = bench.window;
  scene& theScene = bench.theScene;
  if (!window.createPBuffer(0, pictureSize, pictureSize, false)) return 1;

  // The default camera sits 5 units out with a 20 degree field of view: a radius of
  // 0.85 fills the picture.
  sphere ball(vector4(0, 0, 0, 1), 0.85f, 16, "ball");
  theScene.currentShape = &ball;
  theScene.nearDistance = 3;

  gouraudShader gouraud;
  notingPhongShader phong;
  auto timeFrames = [&](shader& drawWith) {
    ball.ownShader = &drawWith;
    drawWith.setOwner(&ball);
    drawWith.setScene(&theScene);
    quietly([&] { theScene.drawFrame(false, ""); });  // buffer objects made, not counted
    timing t;
    quietly([&] { t = medianFrame([&] { theScene.drawFrame(false, ""); }); });
    return t;
  };
  const timing gouraudFrame = timeFrames(gouraud);
  long long drawnBefore = phong.piecesDrawn(), splitBefore = phong.piecesSplit();
  const timing keptFrame = timeFrames(phong);
  const long long pieces = (phong.piecesDrawn() - drawnBefore) / (frames + 1);
  const long long splitInKept = phong.piecesSplit() - splitBefore;
  // The camera turning a little about the sphere every frame: nothing can be kept.
  const vector4 still = theScene.camera;
  int step = 0;
  ball.ownShader = &phong;
  timing movingFrame;
  quietly([&] {
    movingFrame = medianFrame([&] {
      const float angle = 0.002f * static_cast<float>(++step);
      theScene.camera = vector4(still.x + still.z * std::sin(angle), still.y, still.z * std::cos(angle), 1);
      theScene.drawFrame(false, "");
    });
  });
  theScene.camera = still;
  const long long splitMoving = phong.piecesSplit() - splitBefore - splitInKept;
  phong.keepPieces(false);
  const timing splitFrame = timeFrames(phong);
  phong.noting = true;
  quietly([&] { theScene.drawFrame(false, ""); });
  phong.noting = false;
  ball.ownShader = nullptr;

  // The splitting alone, without OpenGL: the triangle lists of one frame, as the frame
  // saw them.
  phongSubdivision split;
  int splitPieces = 0;
  const timing splitting = medianFrame([&] {
    splitPieces = 0;
    for (const notingPhongShader::list& l : phong.lists) {
      split.clear();
      for (int t = 0; t < l.triangleCount; ++t) {
        const vertexRecord* v = l.vertices;
        const int* index = l.indices + 3 * t;
        split.subdivide(l.projection, v[index[0]].position, v[index[1]].position, v[index[2]].position,
                        v[index[0]].normal, v[index[1]].normal, v[index[2]].normal, nullptr, nullptr, nullptr);
      }
      splitPieces += split.pieceCount();
    }
  });

  // The same pieces drawn in the cheapest way there is (unlit, flat, without depth
  // test): what the renderer costs for this many triangles whatever the state.
  std::vector<phongSubdivision> frameLists(phong.lists.size());
  for (std::size_t i = 0; i < phong.lists.size(); ++i) {
    const notingPhongShader::list& l = phong.lists[i];
    for (int t = 0; t < l.triangleCount; ++t) {
      const vertexRecord* v = l.vertices;
      const int* index = l.indices + 3 * t;
      frameLists[i].subdivide(l.projection, v[index[0]].position, v[index[1]].position, v[index[2]].position,
                              v[index[0]].normal, v[index[1]].normal, v[index[2]].normal, nullptr, nullptr, nullptr);
    }
  }
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glShadeModel(GL_FLAT);
  const timing cheapest = medianFrame([&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const phongSubdivision& pieces : frameLists) pieces.draw();
  });
  glPopAttrib();

  std::printf("sphere of resolution 16: %d triangles, %d x %d pixels, %d frames\n", ball.triangleCount, pictureSize,
              pictureSize, frames);
  std::printf("                                        median frame  fastest  CPU (all threads)  page faults\n");
  auto row = [](const char* what, const timing& t) {
    std::printf("%-39s %6.2f ms %8.2f ms %8.2f ms %12.0f", what, t.wall, t.fastest, t.cpu, t.faults);
  };
  row("gouraud:", gouraudFrame);
  std::printf("\n");
  row("phong, pieces kept (still scene):", keptFrame);
  std::printf("   %lld pieces per frame, %lld split in %d frames\n", pieces, splitInKept, frames + 1);
  row("phong, camera turning every frame:", movingFrame);
  std::printf("   %lld pieces split per frame\n", splitMoving / frames);
  row("phong, keeping turned off:", splitFrame);
  std::printf("\n");
  row("splitting alone, one frame's lists:", splitting);
  std::printf("   %d pieces\n", splitPieces);
  row("the pieces drawn unlit, flat, no depth:", cheapest);
  std::printf("\n");
  std::printf("ratio to gouraud, still scene:  %.2f median, %.2f fastest (goal: at most 5)\n",
              keptFrame.wall / gouraudFrame.wall, keptFrame.fastest / gouraudFrame.fastest);
  std::printf("ratio to gouraud, moving scene: %.2f median, %.2f fastest\n", movingFrame.wall / gouraudFrame.wall,
              movingFrame.fastest / gouraudFrame.fastest);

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
