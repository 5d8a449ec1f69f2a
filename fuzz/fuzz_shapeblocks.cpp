// Feeds arbitrary bytes to the shape factory as a run of shape blocks: meshes in both
// forms, components with "object" children and shapes defined in place, spheres. Errors
// unwind instead of ending the process; the registry is swept after every input, so
// leaks and dangling registry entries show up. Seeds are in fuzz/corpus/shapeblocks:
//   build/fuzz/fuzz/fuzz_shapeblocks -dict=fuzz/shapeblocks.dict <corpus directory>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "shapes/shape.h"
#include "shapes/shapeFactory.h"
#include "shapes/shapeRegistry.h"

namespace {
struct reportedError {};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/scenolux-fuzz-shapes-" + std::to_string(getpid()) + ".vsc";
  static bool quiet = [] {
    setErrorExitHandler([] { throw reportedError{}; });
    return std::freopen("/dev/null", "w", stdout) != nullptr;
  }();
  (void)quiet;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  tokenReader reader;
  if (!reader.open(path.c_str())) return 0;
  try {
    for (int blocks = 0; blocks < 64 && !reader.atEnd(); ++blocks) {
      shape* made = createShape(reader, nullptr);
      if (!made) continue;
      vector4 lo, hi;
      made->bounds(lo, hi);
      made->center();
      made->setTime(1);
      made->unprepare();
      made->prepare();
    }
  } catch (const reportedError&) {
  }
  deleteAllShapes();
  return 0;
}
