// Reads and writes a 4096 x 4096 picture in each file format and prints the speed in
// megabytes of picture (4 bytes a pixel) per second, best of a few runs.
//
//   build/release/bench/bench_imagefile [directory for the scratch files]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imagefile/image.h"

namespace {

constexpr int side = 4096;
constexpr int runs = 3;

// Keeps the shortest wall-clock time, since other load on the machine only lengthens a run; fn is
// called three times, so it must be repeatable.
template <typename Fn>
double bestSeconds(Fn&& fn) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    fn();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  image picture(side, side);
  // The top byte stays 0xFF while the others vary with x ^ y, x and y: x = 3, y = 5 gives
  // 0xFF060305.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      picture.setPixel(x, y,
                       0xFF000000u | static_cast<std::uint32_t>((x ^ y) & 0xFF) << 16 | (x & 0xFF) << 8 | (y & 0xFF));
  double megabytes = static_cast<double>(picture.size) / (1024.0 * 1024.0);

  std::printf("%d x %d picture, %.0f MB of pixels\n", side, side, megabytes);
  std::printf("%-6s %12s %12s %12s\n", "format", "write MB/s", "read MB/s", "file MB");
  for (const char* extension : {"bmp", "tga", "png", "jpg"}) {
    // The process id keeps benchmarks running at the same time off each other's files.
    std::string path = dir + "/scenolux-bench-" + std::to_string(getpid()) + "." + extension;
    double write = bestSeconds([&] { picture.write(path.c_str()); });
    // Declared outside the lambda so that the last read can be checked below.
    image back;
    double read = bestSeconds([&] { back.read(path.c_str()); });
    std::FILE* file = std::fopen(path.c_str(), "rb");
    long length = 0;
    if (file) {
      std::fseek(file, 0, SEEK_END);
      length = std::ftell(file);
      std::fclose(file);
    }
    // Removed before the check, so the early return leaves no scratch file behind.
    std::remove(path.c_str());
    if (back.width != side || back.height != side) {
      std::printf("%s: read back %d x %d\n", extension, back.width, back.height);
      return 1;
    }
    // Both rates divide the 64 MB of pixels, not the file's length, by the time: 0.5 s prints 128.
    std::printf("%-6s %12.0f %12.0f %12.1f\n", extension, megabytes / write, megabytes / read,
                static_cast<double>(length) / (1024.0 * 1024.0));
  }
  return 0;
}
