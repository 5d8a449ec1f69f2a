// The pieces kept from frame to frame: found again only for the very triangles,
// matrices, viewport and culling they were split with, and never more than a few lists.
// No OpenGL: drawing the kept pieces is checked with the phong shader.
#include "shaders/phongSubdivisionCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Object coordinates are normalized device coordinates on a 100 x 100 viewport.
phongSubdivision::windowProjection flat100() {
  phongSubdivision::windowProjection p{};
  for (int i = 0; i < 4; ++i) p.objectToClip[5 * i] = 1;
  p.viewport[2] = p.viewport[3] = 100;
  return p;
}

struct triangle {
  vector4 a{0, 0, 0, 1}, b{0.3f, 0, 0, 1}, c{0, 0.3f, 0, 1};
  vector4 na{0, 0, 1}, nb{0, 0.6f, 0.8f}, nc{0.6f, 0, 0.8f};
  vector4 ta{0, 0, 0, 1}, tb{1, 0, 0, 1}, tc{0, 1, 0, 1};
  bool textured = false;
};

struct drawing {
  phongSubdivision::windowProjection projection = flat100();
  std::vector<triangle> triangles = {triangle{}};
};

void describe(phongSubdivisionCache& cache, const drawing& d) {
  cache.start(d.projection);
  for (const triangle& t : d.triangles) {
    if (t.textured)
      cache.addTriangle(t.a, t.b, t.c, t.na, t.nb, t.nc, &t.ta, &t.tb, &t.tc);
    else
      cache.addTriangle(t.a, t.b, t.c, t.na, t.nb, t.nc, nullptr, nullptr, nullptr);
  }
}

phongSubdivision split(const drawing& d) {
  phongSubdivision pieces;
  for (const triangle& t : d.triangles) {
    if (t.textured)
      pieces.subdivide(d.projection, t.a, t.b, t.c, t.na, t.nb, t.nc, &t.ta, &t.tb, &t.tc);
    else
      pieces.subdivide(d.projection, t.a, t.b, t.c, t.na, t.nb, t.nc, nullptr, nullptr, nullptr);
  }
  return pieces;
}

// Describes, looks up and, when not found, splits and keeps: what a shader does.
const phongSubdivisionCache::list* draw(phongSubdivisionCache& cache, const drawing& d, bool* found = nullptr) {
  describe(cache, d);
  const phongSubdivisionCache::list* kept = cache.find();
  if (found) *found = kept != nullptr;
  if (!kept) {
    phongSubdivision pieces = split(d);
    kept = cache.keep(pieces);
    EXPECT_EQ(pieces.pieceCount(), 0);
  }
  return kept;
}

TEST(PhongSubdivisionCache, KeepsThePiecesOfTheSameTrianglesSeenTheSameWay) {
  phongSubdivisionCache cache;
  const drawing d;
  bool found = true;
  const phongSubdivisionCache::list* first = draw(cache, d, &found);
  EXPECT_FALSE(found);
  ASSERT_NE(first, nullptr);
  const phongSubdivision fresh = split(d);
  ASSERT_GT(fresh.pieceCount(), 1);
  EXPECT_EQ(first->pieceCount(), fresh.pieceCount());
  EXPECT_EQ(first->indices(), fresh.pieceIndices());
  ASSERT_EQ(first->corners().size(), fresh.corners().size());
  for (std::size_t i = 0; i < fresh.corners().size(); ++i)
    EXPECT_EQ(first->corners()[i].normal[1], fresh.corners()[i].normal[1]) << i;

  const phongSubdivisionCache::list* again = draw(cache, d, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(again, first);
  EXPECT_EQ(cache.listCount(), 1);
}

TEST(PhongSubdivisionCache, AnyChangeToTheTrianglesOrTheirProjectionGivesNewPieces) {
  struct {
    const char* what;
    std::function<void(drawing&)> change;
  } cases[] = {
      {"a matrix element", [](drawing& d) { d.projection.objectToClip[0] = 1.5; }},
      {"the translation", [](drawing& d) { d.projection.objectToClip[12] = 0.001; }},
      {"the viewport", [](drawing& d) { d.projection.viewport[2] = 200; }},
      {"the culled side", [](drawing& d) { d.projection.cullBack = true; }},
      {"the front side", [](drawing& d) { d.projection.frontCounterClockwise = false; }},
      {"a corner", [](drawing& d) { d.triangles[0].b.x = 0.31f; }},
      {"a normal", [](drawing& d) { d.triangles[0].nc.y = 0.01f; }},
      {"texture coordinates given", [](drawing& d) { d.triangles[0].textured = true; }},
      {"one more triangle", [](drawing& d) { d.triangles.push_back(triangle{}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    phongSubdivisionCache cache;
    drawing d;
    draw(cache, d);
    drawing changed = d;
    c.change(changed);
    bool found = true;
    const phongSubdivisionCache::list* kept = draw(cache, changed, &found);
    EXPECT_FALSE(found);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->indices(), split(changed).pieceIndices());
    // Both are kept now, each found as it was.
    draw(cache, d, &found);
    EXPECT_TRUE(found);
    draw(cache, changed, &found);
    EXPECT_TRUE(found);
  }
  // A texture coordinate counts too once coordinates are given.
  phongSubdivisionCache cache;
  drawing d;
  d.triangles[0].textured = true;
  draw(cache, d);
  d.triangles[0].tc.y = 0.5f;
  bool found = true;
  draw(cache, d, &found);
  EXPECT_FALSE(found);
}

TEST(PhongSubdivisionCache, KeepsAFewListsAndGivesUpTheOneDrawnLongestAgo) {
  phongSubdivisionCache cache;
  auto moved = [](int i) {
    drawing d;
    d.projection.objectToClip[12] = 0.01 * i;
    return d;
  };
  const int lists = phongSubdivisionCache::maxLists;
  for (int i = 0; i < lists; ++i) draw(cache, moved(i));
  EXPECT_EQ(cache.listCount(), lists);
  bool found = false;
  draw(cache, moved(0), &found);  // the first is drawn again, so the second is the oldest now
  EXPECT_TRUE(found);
  draw(cache, moved(lists));
  EXPECT_EQ(cache.listCount(), lists);
  EXPECT_LE(cache.bytesKept(), phongSubdivisionCache::maxBytes);
  draw(cache, moved(0), &found);
  EXPECT_TRUE(found);
  draw(cache, moved(1), &found);
  EXPECT_FALSE(found);
  cache.clear();
  EXPECT_EQ(cache.listCount(), 0);
  draw(cache, moved(0), &found);
  EXPECT_FALSE(found);
}

TEST(PhongSubdivisionCache, KeepsNoMoreThanItsMemoryBound) {
  // A triangle thousands of pixels wide, all of it in the view, goes down to the depth
  // limit: 65536 pieces, some 2 MB of them. Lists of three such triangles: more than
  // maxLists of them would pass the bound.
  auto wide = [](int i) {
    drawing d;
    d.projection.viewport[2] = d.projection.viewport[3] = 100000;
    d.projection.objectToClip[12] = 0.01 * i;
    d.triangles[0].a = vector4(-0.9f, -0.9f, 0, 1);
    d.triangles[0].b = vector4(0.9f, -0.9f, 0, 1);
    d.triangles[0].c = vector4(-0.9f, 0.9f, 0, 1);
    d.triangles.assign(3, d.triangles[0]);
    return d;
  };
  const phongSubdivision one = split(wide(0));
  const std::size_t listBytes =
      one.corners().size() * sizeof(phongSubdivision::corner) + one.pieceIndices().size() * sizeof(GLuint);
  ASSERT_GT(phongSubdivisionCache::maxLists * listBytes, phongSubdivisionCache::maxBytes);
  phongSubdivisionCache cache;
  for (int i = 0; i < phongSubdivisionCache::maxLists; ++i) {
    ASSERT_NE(draw(cache, wide(i)), nullptr);
    EXPECT_LE(cache.bytesKept(), phongSubdivisionCache::maxBytes);
  }
  EXPECT_LT(cache.listCount(), phongSubdivisionCache::maxLists);
  bool found = true;
  draw(cache, wide(phongSubdivisionCache::maxLists - 1), &found);
  EXPECT_TRUE(found);

  // One list bigger than the bound is not kept, and its pieces stay with the caller.
  drawing huge = wide(0);
  huge.triangles.assign(12, huge.triangles[0]);
  describe(cache, huge);
  EXPECT_EQ(cache.find(), nullptr);
  phongSubdivision pieces = split(huge);
  const int count = pieces.pieceCount();
  EXPECT_EQ(cache.keep(pieces), nullptr);
  EXPECT_EQ(pieces.pieceCount(), count);
  EXPECT_LE(cache.bytesKept(), phongSubdivisionCache::maxBytes);
}

}  // namespace
