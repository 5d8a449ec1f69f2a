#pragma once

#include "geometry/vector4.h"

// A dense rows x cols matrix of floats, stored column by column (element (r, c) at
// index c * rows + r), so a 4 x 4 matrix can be handed to OpenGL as it is.
// Copies are deep. The transform setters assume 4 x 4 and write all sixteen elements.
class matrix {
 public:
  static constexpr float pi = 3.1415927f;

  matrix() : matrix(4, 4, 1.0f) {}      // a 4 x 4 identity
  matrix(int rows, int cols);           // elements not set
  matrix(int rows, int cols, float d);  // zeros with d on the diagonal
  matrix(const matrix& other);
  matrix& operator=(const matrix& other);
  matrix(matrix&& other) noexcept;
  matrix& operator=(matrix&& other) noexcept;
  ~matrix();

  float& operator()(int r, int c) { return elements[c * rows + r]; }
  float operator()(int r, int c) const { return elements[c * rows + r]; }
  float* data() { return elements; }
  const float* data() const { return elements; }

  void setIdentity(float d = 1.0f);
  void setTranslate(float x, float y, float z);
  void setScale(float x, float y, float z);
  void setRotateX(float degrees);
  void setRotateY(float degrees);
  void setRotateZ(float degrees);
  void setRotate(float degrees, const vector4& axis);

  matrix& operator*=(const matrix& b);
  matrix transpose() const;
  // Gauss-Jordan with partial pivoting; columns without a usable pivot are skipped.
  matrix inverse() const;

  // M . p (see the shapes handled in the .cpp); the result is written into out.
  void transformPoint(const vector4& p, vector4& out) const;
  vector4 transformPoint(const vector4& p) const;
  // The upper-left 3 x 3 block times (x, y, z); out.w is not written.
  void transformVector(const vector4& v, vector4& out) const;
  vector4 transformVector(const vector4& v) const;

  int rows;
  int cols;

 private:
  float* elements;
};

matrix operator*(const matrix& a, const matrix& b);
