#pragma once

#include <vector>

#include "geometry/vertexRecord.h"
#include "shapes/shape.h"

// A sphere tessellated into a latitude-longitude grid: resolution n steps from the +z
// pole to the -z pole and 2n steps around. Every column has its own pole vertices, and
// the last column repeats the first with s = 1 so texture coordinates are continuous.
// Both sides are drawn, the inside first, so a transparent sphere blends correctly.
class sphere : public shape {
 public:
  // Larger resolutions are refused: the grid grows with the square of it.
  static constexpr int maxResolution = 1024;

  sphere(const vector4& center, float radius, int resolution, const char* name);
  ~sphere() override;

  vector4 center() override;
  vector4 extent() override;
  void bounds(vector4& minimum, vector4& maximum) override;
  void drawGeometry() override;
  // "center", "radius" and "resolution" in any order; the grid is rebuilt at the end.
  void readBody(tokenReader& reader) override;

  // Rebuilds the vertices, triangles and triangle directions from the current values
  // (and drops buffer objects made from the old ones). A resolution below 1 gives none.
  void tessellate();

  vector4 centre;
  float radius;
  int resolution;
  int vertexCount = 0;
  int triangleCount = 0;
  std::vector<vertexRecord> vertices;
  std::vector<int> triangles;  // 3 vertex indices per triangle
  std::vector<vector4> triangleDirections;
  GLuint vertexBufferId = 0;
  GLuint indexBufferId = 0;

 private:
  void releaseBuffers();
};
