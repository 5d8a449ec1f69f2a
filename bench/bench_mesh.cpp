// Loads generated height-grid meshes of about 10 thousand, 100 thousand and 1 million
// triangles, in the face-list and the indexed form, and prints the load times and the
// time per triangle. Run by hand:
//   build/release/bench/bench_mesh [directory]   generate, load and remove the grids
//   build/release/bench/bench_mesh --write dir   only write the grid files (for profiling)
//   build/release/bench/bench_mesh --load file   load one file once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "language/tokenReader.h"
#include "shapes/mesh.h"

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

// Reads the file as the scene interpreter would, up to the mesh's closing "end".
double load(const std::string& path, int& triangles) {
  auto start = clock_type::now();
  tokenReader reader;
  if (!reader.open(path.c_str())) {
    std::perror(path.c_str());
    std::exit(1);
  }
  char word[256];
  reader.readWord(word);  // "mesh"
  reader.readWord(word);  // its name
  mesh m;
  m.readBody(reader);
  reader.readWord(word);  // "end"
  triangles = m.triangleCount();
  return secondsSince(start);
}

const int sides[] = {71, 224, 707};

std::string gridPath(const std::string& dir, int n, bool indexed) {
  return dir + "/bench_mesh_" + std::to_string(n) + (indexed ? "_indexed" : "_faces") + ".vsc";
}

}  // namespace

int main(int argc, char** argv) {
  std::string option = argc > 1 ? argv[1] : "";
  if (option == "--load" && argc > 2) {
    int triangles = 0;
    double seconds = load(argv[2], triangles);
    std::printf("%d triangles: %.3f s, %.1f ns per triangle\n", triangles, seconds, 1e9 * seconds / triangles);
    return 0;
  }
  if (option == "--write" && argc > 2) {
    for (bool indexed : {false, true})
      for (int n : sides) writeGrid(gridPath(argv[2], n, indexed), n, indexed);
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
      for (int run = 0; run < 3; ++run) best = std::min(best, load(path, triangles));
      std::printf("  %8d triangles: %8.3f s, %7.1f ns per triangle\n", triangles, best, 1e9 * best / triangles);
      std::remove(path.c_str());
    }
  }
  return 0;
}
