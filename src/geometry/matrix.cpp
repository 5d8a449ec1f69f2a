/*
 * Implements matrix storage, the basic transforms, products, inversion and the application to
 * points and directions. Each matrix owns one heap array of rows times cols floats, so copying
 * duplicates the array and moving passes the pointer on. The transform setters lay down an
 * identity first and then overwrite the elements that differ. Vectors are columns and the
 * translation sits in column 3, so in a product a * b the right factor acts first.
 */
#include "geometry/matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {
float radians(float degrees) { return degrees * matrix::pi / 180.0f; }
}  // namespace

matrix::matrix(int rows, int cols) : rows(rows), cols(cols), elements(new float[rows * cols]) {}

matrix::matrix(int rows, int cols, float d) : matrix(rows, cols) { setIdentity(d); }

matrix::matrix(const matrix& other) : matrix(other.rows, other.cols) {
  std::memcpy(elements, other.elements, sizeof(float) * rows * cols);
}

matrix& matrix::operator=(const matrix& other) {
  if (this == &other) return *this;
  // The array is replaced just when the element count differs; assigning a 2 x 8 matrix to a 4 x 4
  // one reuses the same 16 floats.
  if (rows * cols != other.rows * other.cols) {
    delete[] elements;
    elements = new float[other.rows * other.cols];
  }
  rows = other.rows;
  cols = other.cols;
  std::memcpy(elements, other.elements, sizeof(float) * rows * cols);
  return *this;
}

matrix::matrix(matrix&& other) noexcept : rows(other.rows), cols(other.cols), elements(other.elements) {
  // The source becomes a 0 x 0 matrix with a null array, so its destructor frees nothing.
  other.elements = nullptr;
  other.rows = other.cols = 0;
}

matrix& matrix::operator=(matrix&& other) noexcept {
  // Swapping leaves the old array with the other matrix, whose destructor frees it later.
  std::swap(rows, other.rows);
  std::swap(cols, other.cols);
  std::swap(elements, other.elements);
  return *this;
}

matrix::~matrix() { delete[] elements; }

void matrix::setIdentity(float d) {
  std::fill(elements, elements + rows * cols, 0.0f);
  // In a matrix that is not square the diagonal ends at the shorter side.
  int n = rows < cols ? rows : cols;
  for (int k = 0; k < n; ++k) (*this)(k, k) = d;
}

void matrix::setTranslate(float x, float y, float z) {
  setIdentity(1.0f);
  (*this)(0, 3) = x;
  (*this)(1, 3) = y;
  (*this)(2, 3) = z;
}

void matrix::setScale(float x, float y, float z) {
  setIdentity(1.0f);
  (*this)(0, 0) = x;
  (*this)(1, 1) = y;
  (*this)(2, 2) = z;
}

void matrix::setRotateX(float degrees) {
  float a = radians(degrees), c = std::cos(a), s = std::sin(a);
  setIdentity(1.0f);
  (*this)(1, 1) = c;
  (*this)(1, 2) = -s;
  (*this)(2, 1) = s;
  (*this)(2, 2) = c;
}

void matrix::setRotateY(float degrees) {
  float a = radians(degrees), c = std::cos(a), s = std::sin(a);
  setIdentity(1.0f);
  (*this)(0, 0) = c;
  (*this)(0, 2) = s;
  (*this)(2, 0) = -s;
  (*this)(2, 2) = c;
}

void matrix::setRotateZ(float degrees) {
  float a = radians(degrees), c = std::cos(a), s = std::sin(a);
  setIdentity(1.0f);
  (*this)(0, 0) = c;
  (*this)(0, 1) = -s;
  (*this)(1, 0) = s;
  (*this)(1, 1) = c;
}

void matrix::setRotate(float degrees, const vector4& axis) {
  // An axis along z takes its own path because d below, the squared length of the axis's x and y
  // part, would be zero or close to it and is divided by. An axis pointing to negative z reverses
  // the angle, and a zero axis counts as positive z.
  if (std::fabs(axis.x) < 1e-9f && std::fabs(axis.y) < 1e-9f) {
    setRotateZ(axis.z >= 0 ? degrees : -degrees);
    return;
  }
  vector4 u = axis;
  u.normalize();
  float x = u.x, y = u.y, z = u.z;
  float a = radians(degrees), c = std::cos(a), s = std::sin(a);
  float d = x * x + y * y;
  setIdentity(1.0f);
  matrix& m = *this;
  // For a unit axis the quotient equals 1 - x * x, which makes this the familiar x * x + c * (1 -
  // x * x). At 90 degrees about x, c is about 0 and s is 1, so m(2, 1) is 1 and m(1, 2) is -1: the
  // y axis turns onto z.
  m(0, 0) = x * x + c * ((z * x) * (z * x) + y * y) / d;
  m(1, 1) = y * y + c * (x * x + (z * y) * (z * y)) / d;
  m(2, 2) = z * z + c * d;
  m(1, 0) = x * y * (1 - c) + z * s;
  m(0, 1) = x * y * (1 - c) - z * s;
  m(2, 0) = x * z * (1 - c) - y * s;
  m(0, 2) = x * z * (1 - c) + y * s;
  m(2, 1) = y * z * (1 - c) + x * s;
  m(1, 2) = y * z * (1 - c) - x * s;
}

// Requires a.cols to equal b.rows. The product is built in a matrix of its own, so operator*= can
// assign it back over an operand.
matrix operator*(const matrix& a, const matrix& b) {
  matrix result(a.rows, b.cols);
  for (int r = 0; r < a.rows; ++r)
    for (int c = 0; c < b.cols; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < a.cols; ++k) sum += a(r, k) * b(k, c);
      result(r, c) = sum;
    }
  return result;
}

matrix& matrix::operator*=(const matrix& b) {
  *this = *this * b;
  return *this;
}

matrix matrix::transpose() const {
  matrix t(cols, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) t(c, r) = (*this)(r, c);
  return t;
}

// Applies the same row operations to a working copy and to an identity; once the copy is reduced
// to the identity, result holds the inverse. When a column is skipped, result is just what the
// remaining steps produced, and the caller gets no signal.
matrix matrix::inverse() const {
  matrix work(*this);
  matrix result(rows, cols, 1.0f);
  auto swapRows = [](matrix& m, int i, int j) {
    for (int c = 0; c < m.cols; ++c) std::swap(m(i, c), m(j, c));
  };
  for (int i = 0; i < rows && i < cols; ++i) {
    int pivotRow = i;
    float best = std::fabs(work(i, i));
    for (int r = i + 1; r < rows; ++r)
      if (std::fabs(work(r, i)) > best) {
        best = std::fabs(work(r, i));
        pivotRow = r;
      }
    // The negated comparison also skips the column when best is NaN, which a plain best <= 1e-9f
    // would let through.
    if (!(best > 1e-9f)) continue;
    if (pivotRow != i) {
      swapRows(work, i, pivotRow);
      swapRows(result, i, pivotRow);
    }
    // Kept in a local because work(i, i) itself becomes 1 during the loop, and the columns after
    // it would then be divided by 1.
    float pivot = work(i, i);
    for (int c = 0; c < cols; ++c) {
      work(i, c) /= pivot;
      result(i, c) /= pivot;
    }
    for (int j = 0; j < rows; ++j) {
      if (j == i) continue;
      float factor = -work(j, i);
      if (factor == 0.0f) continue;
      for (int c = 0; c < cols; ++c) {
        work(j, c) += factor * work(i, c);
        result(j, c) += factor * result(i, c);
      }
    }
  }
  return result;
}

void matrix::transformPoint(const vector4& p, vector4& out) const {
  const matrix& m = *this;
  // The shape decides what happens to w: 4 x 4 computes it, 3 x 4 uses p.w for the translation and
  // returns 1, and 3 x 3 ignores it and returns 1. Other shapes leave out untouched. The full
  // result is formed before the assignment, so p and out may be the same object.
  if (rows == 4 && cols == 4) {
    out = {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3) * p.w,
           m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3) * p.w,
           m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3) * p.w,
           m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3) * p.w};
  } else if (rows == 3 && cols == 4) {
    out = {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3) * p.w,
           m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3) * p.w,
           m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3) * p.w, 1.0f};
  } else if (rows == 3 && cols == 3) {
    out = {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z, m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z,
           m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z, 1.0f};
  }
}

vector4 matrix::transformPoint(const vector4& p) const {
  // Starting from p returns the point unchanged for a shape the overload does not handle.
  vector4 out = p;
  transformPoint(p, out);
  return out;
}

void matrix::transformVector(const vector4& v, vector4& out) const {
  if ((rows != 3 && rows != 4) || cols < 3) return;
  const matrix& m = *this;
  // The sums wait in locals so that out may be v itself.
  float x = m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z;
  float y = m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z;
  float z = m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z;
  out.x = x;
  out.y = y;
  out.z = z;
}

vector4 matrix::transformVector(const vector4& v) const {
  // The copy carries w over, since the overload writes x, y and z alone.
  vector4 out = v;
  transformVector(v, out);
  return out;
}
