// What reloading a scene with off-screen maps leaves behind: the shadow scene of
// examples/shadows.vsc and the mirror of examples/reflections.vsc are opened 200 times
// each in a 400 x 400 drawing window (as --watch and F5 do), every load drawn once, and
// the process's resident memory and the pBuffer slots in use are printed after every 25
// loads. Both should stay flat after the first few loads: each load frees the slots,
// pBuffers and textures of the scene it drops.
//
// Needs an OpenGL context (run under scripts/with-display.sh):
//   build/release/bench/bench_reload [loads]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/sceneFolder.h"
#include "benchWindow.h"
#include "quietly.h"
#include "render/OpenGLWin.h"
#include "render/scene.h"

namespace {

// Resident and peak resident memory of the process, in MB (from /proc/self/status).
void memory(double& resident, double& peak) {
  resident = peak = 0;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) resident = std::atof(line.c_str() + 6) / 1024;
    if (line.rfind("VmHWM:", 0) == 0) peak = std::atof(line.c_str() + 6) / 1024;
  }
}

int slotsInUse(OpenGLWin& window) {
  int count = 0;
  for (int i = 0; i < OpenGLWin::maxPBuffers; ++i) count += window.hasPBuffer(i);
  return count;
}

void reload(benchWindow& bench, const std::string& path, int loads) {
  // Names inside the file are its folder's, as when the program opens it.
  const std::string file = enterSceneFolder(path);
  std::printf("%s\n%8s %14s %14s %8s\n", file.c_str(), "loads", "resident MB", "peak MB", "slots");
  for (int load = 1; load <= loads; ++load) {
    quietly([&] { bench.theScene.openFile(file.c_str()); });
    if (load == 1 || load % 25 == 0) {
      double resident = 0, peak = 0;
      memory(resident, peak);
      std::printf("%8d %14.1f %14.1f %8d\n", load, resident, peak, slotsInUse(bench.window));
      std::fflush(stdout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!displayAvailableFor("bench_reload")) return 1;
  const int loads = argc > 1 ? std::atoi(argv[1]) : 200;
  benchWindow bench(400);
  reload(bench, std::string(SCENOLUX_SOURCE_DIR) + "/examples/shadows.vsc", loads);
  reload(bench, std::string(SCENOLUX_SOURCE_DIR) + "/examples/reflections.vsc", loads);
  return 0;
}
