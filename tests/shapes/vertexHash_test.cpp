#include "shapes/vertexHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

enum class search { scan, cells, cellsAndKnownAnswers };

// Adds each point as a face-list reader would: reuse the first close vertex or append.
// Returns, per point, the vertex it became, found by a plain scan, by the hash's cells
// alone, or by the hash with its table of known answers in front.
std::vector<int> mergeCorners(const std::vector<vector4>& points, search how) {
  std::vector<vertexRecord> vertices;
  vertexHash hash;
  std::vector<int> result;
  for (const vector4& p : points) {
    int found = -1;
    const int count = static_cast<int>(vertices.size());
    if (how == search::cells) {
      found = hash.findInCells(p, vertices.data(), count);
    } else if (how == search::cellsAndKnownAnswers) {
      found = hash.find(p, vertices.data(), count);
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
  // Every point again, in another order, with exactly the same bits: these are answered
  // from the table of known answers, whose answer must be the scan's.
  std::vector<vector4> again(points.begin(), points.end());
  std::shuffle(again.begin(), again.end(), random);
  points.insert(points.end(), again.begin(), again.end());

  std::vector<int> byScan = mergeCorners(points, search::scan);
  for (search how : {search::cells, search::cellsAndKnownAnswers}) {
    std::vector<int> byHash = mergeCorners(points, how);
    ASSERT_EQ(byHash.size(), byScan.size());
    for (std::size_t i = 0; i < byScan.size(); ++i) ASSERT_EQ(byHash[i], byScan[i]) << "point " << i;
  }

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
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<int> merged = mergeCorners(
      {{inf, 0, 0, 1}, {inf, 0, 0, 1}, {nan, 0, 0, 1}, {nan, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 5e-7f, 1}, {0, 0, 0, 1}},
      search::cellsAndKnownAnswers);
  EXPECT_EQ(merged, (std::vector<int>{0, 1, 2, 3, 4, 4, 4}));
}

// A miss remembers where its point's cell is, for when that point is entered next. The
// vertex entered may be another point, and the cells may have moved in between: either
// way each vertex must still be found in its own cell.
TEST(VertexHash, TheVertexAfterAMissIsEnteredInItsOwnCell) {
  const vector4 p(0.5f, 0.25f, 0, 1), q(-3, 7, 1, 1);
  struct {
    const char* name;
    bool otherPoint, reserveBetween;
  } cases[] = {{"the missed point", false, false},
               {"another point", true, false},
               {"the missed point after the cells moved", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<vertexRecord> vertices(1);
    vertices[0].position = vector4(9, 9, 9, 1);
    vertexHash hash;
    hash.reserve(16);
    EXPECT_EQ(hash.find(p, vertices.data(), 1), -1);
    if (c.reserveBetween) hash.reserve(4096);
    vertexRecord r{};
    r.position = c.otherPoint ? q : p;
    vertices.push_back(r);
    const vector4& entered = vertices[1].position;
    EXPECT_EQ(hash.findInCells(entered, vertices.data(), 2), 1);
    EXPECT_EQ(hash.find(entered, vertices.data(), 2), 1);
    if (c.otherPoint) {
      EXPECT_EQ(hash.find(p, vertices.data(), 2), -1);
    }
  }
}
