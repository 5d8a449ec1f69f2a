#include "shapes/vertexHash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Adds each point as a face-list reader would: reuse the first close vertex or append.
// Returns, per point, the vertex it became; `useHash` picks the hash or a plain scan.
std::vector<int> mergeCorners(const std::vector<vector4>& points, bool useHash) {
  std::vector<vertexRecord> vertices;
  vertexHash hash;
  std::vector<int> result;
  for (const vector4& p : points) {
    int found = -1;
    if (useHash) {
      found = hash.find(p, vertices.data(), static_cast<int>(vertices.size()));
    } else {
      for (std::size_t i = 0; i < vertices.size() && found < 0; ++i)
        if (vertexHash::closeEnough(p, vertices[i].position)) found = static_cast<int>(i);
    }
    if (found < 0) {
      vertexRecord r{};
      r.position = p;
      vertices.push_back(r);
      found = static_cast<int>(vertices.size()) - 1;
    }
    result.push_back(found);
  }
  return result;
}

}  // namespace

// Points crowded around cell walls and corners, at distances on both sides of the
// merge distance, so that chains of near neighbours (a close to b, b close to c, a not
// close to c) must resolve to the oldest close vertex exactly as a scan does.
TEST(VertexHash, AgreesWithALinearScan) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> lattice(-6, 6);
  std::uniform_real_distribution<float> jitter(-1.6e-6f, 1.6e-6f);
  const float wall = 1.0f / 16384.0f;
  const float scales[] = {1.0f, 1000.0f, 1e7f};

  std::vector<vector4> points;
  for (float scale : scales) {
    for (int i = 0; i < 2000; ++i) {
      vector4 p(lattice(random) * wall * scale, lattice(random) * wall * scale, lattice(random) * wall, 1);
      p.x += jitter(random);
      p.y += jitter(random);
      p.z += jitter(random);
      points.push_back(p);
    }
  }
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  points.push_back({inf, 0, 0, 1});
  points.push_back({inf, 0, 0, 1});
  points.push_back({nan, 0, 0, 1});
  points.push_back({3e38f, -3e38f, 0, 1});
  points.push_back({3e38f, -3e38f, 0, 1});
  points.push_back({-0.0f, 0, 0, 1});
  points.push_back({0.0f, 0, 0, 1});

  std::vector<int> byScan = mergeCorners(points, false);
  std::vector<int> byHash = mergeCorners(points, true);
  ASSERT_EQ(byHash.size(), byScan.size());
  for (std::size_t i = 0; i < byScan.size(); ++i) ASSERT_EQ(byHash[i], byScan[i]) << "point " << i;

  // The data really exercised merging and non-merging both ways.
  int made = 0, merged = 0;
  for (int v : byScan) {
    if (v == made)
      ++made;
    else
      ++merged;
  }
  EXPECT_GT(merged, 500) << merged;
  EXPECT_GT(made, 500) << made;
}

TEST(VertexHash, NonFinitePointsNeverMerge) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<int> merged = mergeCorners({{inf, 0, 0, 1}, {inf, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 5e-7f, 1}}, true);
  EXPECT_EQ(merged, (std::vector<int>{0, 1, 2, 2}));
}
