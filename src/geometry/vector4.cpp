/*
 * Computes length, normalization, dot and cross products from x, y and z alone; w is ignored, and
 * a cross product returns it as 0.
 */
#include "geometry/vector4.h"

#include <cmath>

float vector4::length() const { return std::sqrt(x * x + y * y + z * z); }

void vector4::normalize() {
  float l = length();
  if (l > 1e-9f) {
    x /= l;
    y /= l;
    z /= l;
  }
}

float dot(const vector4& a, const vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

vector4 cross(const vector4& a, const vector4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0};
}
