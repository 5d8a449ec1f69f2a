/*
 * Builds a sphere as a grid of vertices and triangles in memory and draws it through the current
 * shader. The constructor and readBody() set centre, radius and resolution and then call
 * tessellate(), which refills the arrays and drops the old buffer objects. drawGeometry() makes
 * new buffers when their ids are 0, so OpenGL buffers are created only while drawing. Code that
 * changes centre, radius or resolution must call tessellate() again, or the old grid is drawn.
 */
#include "shapes/sphere.h"

#include <cmath>
#include <cstring>

#include "geometry/DrawingStacks.h"
#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/shader.h"
#include "shapes/staticBuffer.h"

namespace {

// Float values widened to double, with twoPi exactly twice pi, so the texture coordinates end at
// exactly 1. The sine of this pi is about -8.7e-8, so the last column matches the first only to
// rounding.
constexpr double pi = 3.1415927f;
constexpr double twoPi = 6.2831855f;

}  // namespace

sphere::sphere(const vector4& c, float r, int n, const char* name)
    : shape("sphere", name), centre(c.x, c.y, c.z, 1), radius(r), resolution(n) {
  tessellate();
}

sphere::~sphere() { releaseBuffers(); }

void sphere::releaseBuffers() {
  // GLEW's pointer is null until it has loaded the function; the ids are zeroed either way, which
  // makes drawGeometry() upload again.
  if (glDeleteBuffers) {
    if (vertexBufferId) glDeleteBuffers(1, &vertexBufferId);
    if (indexBufferId) glDeleteBuffers(1, &indexBufferId);
  }
  vertexBufferId = indexBufferId = 0;
}

vector4 sphere::center() { return vector4(centre.x, centre.y, centre.z, 1); }

vector4 sphere::extent() { return vector4(2 * radius, 2 * radius, 2 * radius, 1); }

void sphere::bounds(vector4& minimum, vector4& maximum) {
  minimum = vector4(centre.x - radius, centre.y - radius, centre.z - radius, 1);
  maximum = vector4(centre.x + radius, centre.y + radius, centre.z + radius, 1);
}

void sphere::tessellate() {
  releaseBuffers();
  const int n = resolution;
  vertices.clear();
  triangles.clear();
  triangleDirections.clear();
  vertexCount = triangleCount = 0;
  // The arrays and counts are already empty here, so drawGeometry() draws nothing.
  if (n < 1) return;

  // Resolution 10 gives 21 columns of 11 vertices, 231 in all, and 400 triangles.
  vertexCount = (2 * n + 1) * (n + 1);
  triangleCount = 4 * n * n;
  vertices.resize(static_cast<std::size_t>(vertexCount));
  triangles.reserve(3 * static_cast<std::size_t>(triangleCount));
  triangleDirections.reserve(static_cast<std::size_t>(triangleCount));

  const double r = radius;
  for (int i = 0; i <= 2 * n; ++i) {
    const double theta = static_cast<double>(i) / n * pi;
    for (int j = 0; j <= n; ++j) {
      const double phi = static_cast<double>(j) / n * pi;
      const double dx = std::cos(theta) * std::sin(phi);
      const double dy = std::sin(theta) * std::sin(phi);
      const double dz = std::cos(phi);
      vertexRecord& v = vertices[static_cast<std::size_t>((n + 1) * i + j)];
      v = vertexRecord{};
      v.position = vector4(static_cast<float>(centre.x + r * dx), static_cast<float>(centre.y + r * dy),
                           static_cast<float>(centre.z + r * dz), 1);
      // The unit direction from the centre serves as the normal, independent of the radius; w = 0
      // marks it as a direction.
      v.normal = vector4(static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(dz), 0);
      v.texCoord = vector4(static_cast<float>(theta / twoPi), static_cast<float>(phi / pi), 0, 0);
    }
  }

  for (int i = 0; i < 2 * n; ++i) {
    // The half steps give the direction through the middle of the grid cell, which its two
    // triangles share.
    const double theta = (i + 0.5) / n * pi;
    for (int j = 0; j < n; ++j) {
      const double phi = (j + 0.5) / n * pi;
      // Vertices are stored column by column, n + 1 in each. For n = 10, i = 2, j = 3 the corners
      // are 25, 26, 36 and 37.
      const int v00 = (n + 1) * i + j;
      const int v01 = v00 + 1;
      const int v10 = v00 + n + 1;
      const int v11 = v10 + 1;
      const vector4 direction(static_cast<float>(std::cos(theta) * std::sin(phi)),
                              static_cast<float>(std::sin(theta) * std::sin(phi)), static_cast<float>(std::cos(phi)),
                              0);
      // Both triangles run counter-clockwise seen from outside, which the culling in
      // drawGeometry() relies on. At each pole two corners of a cell coincide, so one of its
      // triangles has no area; it still counts in triangleCount.
      triangles.insert(triangles.end(), {v00, v01, v10, v01, v11, v10});
      triangleDirections.push_back(direction);
      triangleDirections.push_back(direction);
    }
  }
}

void sphere::readBody(tokenReader& reader) {
  wordBuffer word;
  for (;;) {
    // Only peeks, so the first word that is not the sphere's own remains for readAttributes().
    reader.peekWords(word, 1);
    if (std::strcmp(word, "center") == 0) {
      reader.readWord(word);
      float c[3];
      for (float& value : c)
        if (!reader.readFloat(value))
          reportErrorHere(reader, "Not enough parameters for sphere's center in sphere '%s'", objectName);
      centre = vector4(c[0], c[1], c[2], 1);
    } else if (std::strcmp(word, "radius") == 0) {
      reader.readWord(word);
      if (!reader.readFloat(radius)) reportErrorHere(reader, "Error reading radius in sphere '%s'", objectName);
    } else if (std::strcmp(word, "resolution") == 0) {
      reader.readWord(word);
      int n;
      if (!reader.readInt(n) || n > maxResolution)
        reportErrorHere(reader, "Error reading resolution in sphere '%s'", objectName);
      resolution = n;
    } else {
      // The grid from the constructor is out of date once a value was read; one rebuild here
      // serves them all.
      tessellate();
      return;
    }
  }
}

void sphere::drawGeometry() {
  if (triangleCount <= 0 || shaderStack.count() == 0) return;
  // An id still 0 after a failed upload is tried again on the next draw.
  if (vertexBufferId == 0)
    vertexBufferId = makeStaticBuffer(GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(vertexRecord));
  if (indexBufferId == 0)
    indexBufferId = makeStaticBuffer(GL_ELEMENT_ARRAY_BUFFER, triangles.data(), triangles.size() * sizeof(int));
  shader* drawWith = shaderStack.top();
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  drawWith->drawTriangles(vertexCount, triangleCount, vertices.data(), vertexBufferId, triangles.data(), indexBufferId,
                          triangleDirections.data());
  // Also leaves the cull mode at OpenGL's default, which matters because draw() does not save it.
  glCullFace(GL_BACK);
  drawWith->drawTriangles(vertexCount, triangleCount, vertices.data(), vertexBufferId, triangles.data(), indexBufferId,
                          triangleDirections.data());
  glDisable(GL_CULL_FACE);
}
