/*
 * Checks the sphere's generated mesh, its bounding box and the reading of sphere blocks from scene
 * text. The geometry tests build spheres directly and compare vertices, normals and triangles with
 * values worked out from centre, radius and resolution. The block tests pass text through
 * readShape and inspect the resulting sphere or the error message. No OpenGL context is set up
 * here, so the one draw call is made on spheres without triangles.
 */
#include "shapes/sphere.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ShapeTesting.h"

namespace {

using shapetest::errorOf;
using shapetest::readShape;
using shapetest::sceneText;

class Sphere : public ::testing::Test {
 protected:
  void TearDown() override { deleteAllShapes(); }
};

void expectNear(const vector4& v, float x, float y, float z, float w) {
  EXPECT_NEAR(v.x, x, 1e-6f);
  EXPECT_NEAR(v.y, y, 1e-6f);
  EXPECT_NEAR(v.z, z, 1e-6f);
  EXPECT_NEAR(v.w, w, 1e-6f);
}

// For resolution n the vertices lie in 2n + 1 columns of n + 1, running from the +z pole to the -z
// pole. The last column repeats the positions of the first so that the texture can end at s = 1
// there. With n = 10 that makes 21 * 11 = 231 vertices and 4 * 10 * 10 = 400 triangles.
TEST_F(Sphere, CountsAndPolesForResolutionsOneAndTen) {
  const vector4 c(1, 2, 3, 1);
  for (int n : {1, 10}) {
    sphere s(c, 2, n, "s");
    EXPECT_EQ(s.vertexCount, (2 * n + 1) * (n + 1));
    EXPECT_EQ(s.triangleCount, 4 * n * n);
    EXPECT_EQ(s.vertices.size(), static_cast<std::size_t>(s.vertexCount));
    EXPECT_EQ(s.triangles.size(), 3 * static_cast<std::size_t>(s.triangleCount));
    EXPECT_EQ(s.triangleDirections.size(), static_cast<std::size_t>(s.triangleCount));
    // Vertex 0 and the first vertex of column 2n are both the +z pole, with s = 0 and 1.
    const vertexRecord& first = s.vertices[0];
    // Columns are stored one after another, so column 2n starts at (n + 1) * 2n, which is index 4
    // for n = 1.
    const vertexRecord& seam = s.vertices[static_cast<std::size_t>((n + 1) * 2 * n)];
    expectNear(first.position, 1, 2, 5, 1);
    expectNear(seam.position, 1, 2, 5, 1);
    expectNear(first.texCoord, 0, 0, 0, 0);
    expectNear(seam.texCoord, 1, 0, 0, 0);
    // The last vertex of each column is the -z pole with t = 1.
    const vertexRecord& south = s.vertices[static_cast<std::size_t>(n)];
    expectNear(south.position, 1, 2, 1, 1);
    EXPECT_NEAR(south.texCoord.y, 1, 1e-6f);
  }
  EXPECT_EQ(sphere(c, 1, 1, "a").vertexCount, 6);
  EXPECT_EQ(sphere(c, 1, 1, "a").triangleCount, 4);
  EXPECT_EQ(sphere(c, 1, 10, "b").vertexCount, 231);
  EXPECT_EQ(sphere(c, 1, 10, "b").triangleCount, 400);
}

// An off-origin centre makes sure that directions are measured from the centre and not from the
// origin.
TEST_F(Sphere, NormalsAreUnitAndOutwardAndTrianglesWindOutward) {
  const vector4 c(-1, 0.5f, 2, 1);
  sphere s(c, 3, 7, "s");
  for (const vertexRecord& v : s.vertices) {
    EXPECT_NEAR(v.normal.length(), 1, 1e-5f);
    EXPECT_EQ(v.normal.w, 0);
    vector4 fromCentre = v.position - c;
    EXPECT_NEAR(fromCentre.length(), 3, 1e-5f);
    EXPECT_GT(dot(fromCentre, v.normal), 0);
  }
  for (int t = 0; t < s.triangleCount; ++t) {
    const vector4& a = s.vertices[static_cast<std::size_t>(s.triangles[3 * t])].position;
    const vector4& b = s.vertices[static_cast<std::size_t>(s.triangles[3 * t + 1])].position;
    const vector4& d = s.vertices[static_cast<std::size_t>(s.triangles[3 * t + 2])].position;
    // The cross product of two edges points to the side from which the corners run anticlockwise.
    // It must agree both with the stored triangle direction and with the line from the centre to a
    // corner.
    vector4 facing = cross(b - a, d - a);
    if (facing.length() < 1e-6f) continue;  // the pole triangles have two equal corners
    EXPECT_GT(dot(facing, s.triangleDirections[static_cast<std::size_t>(t)]), 0) << "triangle " << t;
    EXPECT_GT(dot(facing, a - c), 0) << "triangle " << t;
  }
}

TEST_F(Sphere, BoundingBox) {
  sphere s(vector4(1, 2, 3, 1), 2, 4, "s");
  expectNear(s.center(), 1, 2, 3, 1);
  // The extent is the full width, twice the radius, and not the half width.
  expectNear(s.extent(), 4, 4, 4, 1);
  vector4 lo, hi;
  s.bounds(lo, hi);
  expectNear(lo, -1, 0, 1, 1);
  expectNear(hi, 3, 4, 5, 1);
}

// Negative values matter because the count formulas alone would not give zero: n = -2 yields (-3)
// * (-1) = 3 vertices and 16 triangles.
TEST_F(Sphere, ResolutionBelowOneHasNothingToDraw) {
  for (int n : {0, -1, -2}) {
    sphere s(vector4(0, 0, 0, 1), 1, n, "s");
    EXPECT_EQ(s.vertexCount, 0);
    EXPECT_EQ(s.triangleCount, 0);
    EXPECT_TRUE(s.vertices.empty());
    s.drawGeometry();  // draws nothing and needs no GL
  }
}

// The mesh must be built from the final values: radius 4 around z = 3 puts the first vertex at z =
// 7, and resolution 3 gives 7 columns of 4 vertices.
TEST_F(Sphere, BlockKeywordsInAnyOrderLastOneWins) {
  sceneText text("sphere ball radius 2 resolution 3 center 1 2 3 radius 4 color 1 0 0 end");
  auto* s = dynamic_cast<sphere*>(readShape(text));
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->radius, 4);
  EXPECT_EQ(s->resolution, 3);
  expectNear(s->centre, 1, 2, 3, 1);
  EXPECT_EQ(s->vertexCount, 7 * 4);
  expectNear(s->vertices[0].position, 1, 2, 7, 1);
  EXPECT_TRUE(s->diffuseGiven);
}

TEST_F(Sphere, FactoryDefaults) {
  sceneText text("sphere plain end");
  auto* s = dynamic_cast<sphere*>(readShape(text));
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->radius, 1);
  EXPECT_EQ(s->resolution, 10);
  expectNear(s->centre, 0, 0, 0, 1);
  EXPECT_EQ(s->triangleCount, 400);
}

// Each message names the shape, so the name must be known before its keywords are read. The value
// 100000 is a readable number but is still refused with the same message as a word; its triangle
// count, 4 * 100000 * 100000, would not fit in a 32-bit int.
TEST_F(Sphere, BlockErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"sphere ball center 1 2 end", "Not enough parameters for sphere's center in sphere 'ball'"},
      {"sphere ball radius end", "Error reading radius in sphere 'ball'"},
      {"sphere ball resolution big end", "Error reading resolution in sphere 'ball'"},
      {"sphere ball resolution 100000 end", "Error reading resolution in sphere 'ball'"},
  };
  for (const auto& [block, message] : cases) {
    sceneText text(block);
    EXPECT_EQ(errorOf([&] { readShape(text); }), message) << block;
  }
}

}  // namespace
