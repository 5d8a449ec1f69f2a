#pragma once

// A homogeneous point (w = 1) or direction (w = 0) of four single-precision numbers.
// Only the products and sums below set w; every other operation leaves it as it was.
struct vector4 {
  float x = 0, y = 0, z = 0, w = 0;

  vector4() = default;
  vector4(float x, float y, float z) : x(x), y(y), z(z), w(0) {}
  vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

  vector4& operator+=(const vector4& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
  }
  vector4& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  vector4& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  float length() const;
  // Scales x, y, z to unit length; a vector shorter than 1e-9 is left as it is.
  void normalize();
};

// Sums and differences: a point (w = 1) with a direction gives a point, anything else a
// direction. A point minus a point is a direction.
inline vector4 operator+(const vector4& a, const vector4& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, (a.w == 1 && b.w == 0) ? 1.0f : 0.0f};
}
inline vector4 operator-(const vector4& a, const vector4& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, (a.w == 1 && b.w == 0) ? 1.0f : 0.0f};
}
inline vector4 operator*(float s, const vector4& v) { return {s * v.x, s * v.y, s * v.z, 0}; }
inline vector4 operator*(const vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, 0}; }
inline vector4 operator/(const vector4& v, float s) { return {v.x / s, v.y / s, v.z / s, 0}; }
inline vector4 operator-(const vector4& v) { return {-v.x, -v.y, -v.z, 0}; }

float dot(const vector4& a, const vector4& b);
vector4 cross(const vector4& a, const vector4& b);
