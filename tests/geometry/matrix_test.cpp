/*
 * Pins down the conventions of vectors and matrices that other geometry code can build on: what
 * happens to w, column-major storage, right-handed rotations in degrees, and column vectors
 * multiplied from the right. Exact comparisons are used where the floats come out exact, and
 * expectNear where rounding enters. Degenerate input such as a zero vector, a zero axis or a
 * singular matrix has a defined result here.
 */
#include "geometry/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The ASSERTs leave this helper when the shapes differ, so the loop does not index outside the
// smaller matrix. The calling test carries on.
void expectNear(const matrix& a, const matrix& b, float tolerance = 1e-5f) {
  ASSERT_EQ(a.rows, b.rows);
  ASSERT_EQ(a.cols, b.cols);
  for (int r = 0; r < a.rows; ++r)
    for (int c = 0; c < a.cols; ++c) EXPECT_NEAR(a(r, c), b(r, c), tolerance) << "at (" << r << ", " << c << ")";
}

matrix rotateAbout(float degrees, vector4 axis) {
  matrix m(4, 4);
  m.setRotate(degrees, axis);
  return m;
}

// w does not simply follow the arithmetic: a scalar product and a negation give 0 even for a
// point, while *= and += leave the w of their left side at 1.
TEST(Vector4, ArithmeticSetsWAsDesigned) {
  vector4 p(1, 2, 3, 1), q(0, 0, 1, 1), v(1, 1, 1, 0);
  EXPECT_EQ((p - q).w, 0.0f);
  EXPECT_EQ((p + v).w, 1.0f);
  EXPECT_EQ((p - v).w, 1.0f);
  EXPECT_EQ((v + v).w, 0.0f);
  EXPECT_EQ((2.0f * p).w, 0.0f);
  vector4 r = p;
  r *= 2;
  EXPECT_EQ(r.w, 1.0f);
  r += v;
  EXPECT_EQ(r.x, 3.0f);
  EXPECT_EQ(r.w, 1.0f);
  EXPECT_EQ((-p).w, 0.0f);
  vector4 c = cross(vector4(1, 0, 0), vector4(0, 1, 0));
  EXPECT_EQ(c.z, 1.0f);
  // w stays out of the sum: 4 + 10 + 18 = 32, where including it would add 81.
  EXPECT_EQ(dot(vector4(1, 2, 3, 9), vector4(4, 5, 6, 9)), 32.0f);
}

TEST(Vector4, Normalize) {
  vector4 zero(0, 0, 0);
  zero.normalize();
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.y, 0.0f);
  // The length is 5, taken from x, y and z only, and w is not scaled.
  vector4 v(3, 4, 0, 1);
  v.normalize();
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.y, 0.8f);
  EXPECT_EQ(v.w, 1.0f);
}

TEST(Matrix, ConstructionIsColumnMajor) {
  matrix t(4, 4);
  t.setTranslate(1, 2, 3);
  // Element (r, c) lies at c * 4 + r, so the translation in column 3 begins at index 12.
  EXPECT_EQ(t.data()[12], 1.0f);
  EXPECT_EQ(t.data()[13], 2.0f);
  EXPECT_EQ(t.data()[14], 3.0f);
  matrix d(2, 3, 5.0f);
  EXPECT_EQ(d(0, 0), 5.0f);
  EXPECT_EQ(d(1, 1), 5.0f);
  EXPECT_EQ(d(0, 2), 0.0f);
  matrix copy = t;
  copy(0, 3) = 9;
  EXPECT_EQ(t(0, 3), 1.0f);  // deep copy
}

TEST(Matrix, RotateAboutAnAxisMatchesTheAxisRotations) {
  matrix expected(4, 4);
  expected.setRotateZ(90);
  // A zero axis has no direction, and the rotation falls back to the z axis.
  expectNear(rotateAbout(90, vector4(0, 0, 0)), expected);
  expected.setRotateZ(-90);
  expectNear(rotateAbout(90, vector4(0, 0, -1)), expected);
  expected.setRotateX(30);
  expectNear(rotateAbout(30, vector4(1, 0, 0)), expected);
  expected.setRotateY(30);
  expectNear(rotateAbout(30, vector4(0, 2, 0)), expected);
}

TEST(Matrix, RotationsAreRightHanded) {
  matrix m(4, 4);
  m.setRotateZ(90);
  vector4 p = m.transformPoint(vector4(1, 0, 0, 1));
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 1, 1e-6);
  m.setRotateX(90);
  p = m.transformPoint(vector4(0, 1, 0, 1));
  EXPECT_NEAR(p.z, 1, 1e-6);
  m.setRotateY(90);
  p = m.transformPoint(vector4(0, 0, 1, 1));
  EXPECT_NEAR(p.x, 1, 1e-6);
}

TEST(Matrix, InverseUndoesRandomTransforms) {
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int i = 0; i < 200; ++i) {
    matrix t(4, 4), r(4, 4), s(4, 4);
    t.setTranslate(5 * u(random), 5 * u(random), 5 * u(random));
    r.setRotate(180 * u(random), vector4(u(random), u(random), u(random)));
    // Factors between 0.5 and 1.5 keep each product invertible and the rounding error small.
    s.setScale(0.5f + std::fabs(u(random)), 0.5f + std::fabs(u(random)), 0.5f + std::fabs(u(random)));
    matrix m = t * r * s;
    expectNear(m.inverse() * m, matrix(4, 4, 1.0f), 1e-4f);
  }
}

TEST(Matrix, InverseEdgeCases) {
  matrix t(4, 4), expected(4, 4);
  t.setTranslate(1, 2, 3);
  expected.setTranslate(-1, -2, -3);
  expectNear(t.inverse(), expected);
  // A matrix without an inverse yields the identity, compared with zero tolerance.
  expectNear(matrix(4, 4, 0.0f).inverse(), matrix(4, 4, 1.0f), 0);
  // A zero on the diagonal needs a row swap.
  matrix swap(4, 4, 1.0f);
  swap(0, 0) = 0;
  swap(0, 1) = 1;
  swap(1, 0) = 1;
  swap(1, 1) = 0;
  expectNear(swap.inverse() * swap, matrix(4, 4, 1.0f));
}

TEST(Matrix, ProductTransposeAndTransforms) {
  matrix a(2, 3), b(3, 1);
  float av[] = {1, 4, 2, 5, 3, 6};  // rows (1 2 3) and (4 5 6), column-major
  for (int i = 0; i < 6; ++i) a.data()[i] = av[i];
  b(0, 0) = 1;
  b(1, 0) = 1;
  b(2, 0) = 1;
  matrix ab = a * b;
  EXPECT_EQ(ab.rows, 2);
  EXPECT_EQ(ab.cols, 1);
  EXPECT_EQ(ab(0, 0), 6.0f);
  EXPECT_EQ(ab(1, 0), 15.0f);
  matrix at = a.transpose();
  EXPECT_EQ(at.rows, 3);
  EXPECT_EQ(at(2, 1), 6.0f);

  matrix t(4, 4);
  t.setTranslate(0, 0, 5);
  vector4 p = t.transformPoint(vector4(1, 0, 0, 1));
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.z, 5.0f);
  EXPECT_EQ(p.w, 1.0f);
  vector4 v = t.transformVector(vector4(1, 0, 0, 0));
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.z, 0.0f);

  matrix m34(3, 4, 1.0f);
  m34(2, 3) = 7;
  // Row 2 gives 1 + 7 = 8. With no fourth row to compute it, w comes out as 1.
  p = m34.transformPoint(vector4(1, 1, 1, 1));
  EXPECT_EQ(p.z, 8.0f);
  EXPECT_EQ(p.w, 1.0f);
  vector4 untouched(9, 9, 9, 9);
  // A 2x2 matrix is too small for a point, so the output argument keeps its old values.
  matrix(2, 2, 1.0f).transformPoint(vector4(1, 1, 1, 1), untouched);
  EXPECT_EQ(untouched.x, 9.0f);

  matrix m = t;
  m *= t;
  EXPECT_EQ(m(2, 3), 10.0f);
}

TEST(Matrix, AssignmentReusesOrReplacesStorage) {
  matrix small(2, 2, 1.0f), big(4, 4, 2.0f);
  small = big;
  EXPECT_EQ(small.rows, 4);
  EXPECT_EQ(small(3, 3), 2.0f);
  // Giving big new contents must leave small at 2, which shows that the earlier assignment did not
  // share storage.
  big = matrix(4, 4, 3.0f);
  EXPECT_EQ(big(1, 1), 3.0f);
  EXPECT_EQ(small(1, 1), 2.0f);
}

}  // namespace
