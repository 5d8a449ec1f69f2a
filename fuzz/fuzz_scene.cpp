// Feeds arbitrary text through the scene interpreter: top-level commands, includes,
// shape blocks with their attributes and shader blocks. Nothing is drawn or saved (the
// scene has no OpenGL window). An input ends in a designed error report or normally;
// the shapes it made are deleted after each input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "diagnostics/Diagnostics.h"
#include "render/scene.h"
#include "shapes/shapeRegistry.h"

namespace {

struct reportedError {};

std::string directory;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Scene files name their include files relative to the current directory: give the
  // inputs a directory of their own, and keep the reports off the fuzzer's output.
  directory = "/tmp/scenolux-fuzz-scene-" + std::to_string(getpid());
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  setErrorExitHandler([] { throw reportedError{}; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* name = "main.vsc";
  if (FILE* f = std::fopen(name, "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  {
    scene theScene;
    try {
      theScene.openFile(name);
      // Every call reads on to the next "draw"; the file is finite.
      while (theScene.depth >= 0) theScene.nextScene();
    } catch (const reportedError&) {
    }
  }
  deleteAllShapes();
  return 0;
}
