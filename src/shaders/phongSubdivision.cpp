#include "shaders/phongSubdivision.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

void store(float* out, const vector4& v, int n) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  for (int i = 0; i < n; ++i) out[i] = in[i];
}

double squared(double x) { return x * x; }

double edgeLength(const double* p, const double* q) {
  return std::sqrt(squared(p[0] - q[0]) + squared(p[1] - q[1]) + squared(p[2] - q[2]));
}

}  // namespace

void phongSubdivision::keepFreedMemory() {
  static const bool kept = [] {
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    return true;
  }();
  (void)kept;
}

void phongSubdivision::reportBudgetUsedUp() const {
  std::printf(
      "Phong shading split a shape into %lld pieces in one frame, the most it may: the rest of it is drawn in larger "
      "pieces\n",
      budgetGiven);
}

phongSubdivision::windowProjection phongSubdivision::fromOpenGL() {
  double modelview[16], projectionMatrix[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projectionMatrix);
  glGetIntegerv(GL_VIEWPORT, viewport);
  windowProjection result;
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += projectionMatrix[k * 4 + row] * modelview[column * 4 + k];
      result.objectToClip[column * 4 + row] = sum;
    }
  for (int i = 0; i < 4; ++i) result.viewport[i] = viewport[i];
  if (glIsEnabled(GL_CULL_FACE)) {
    GLint mode = GL_BACK, front = GL_CCW;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    glGetIntegerv(GL_FRONT_FACE, &front);
    result.cullFront = mode == GL_FRONT || mode == GL_FRONT_AND_BACK;
    result.cullBack = mode == GL_BACK || mode == GL_FRONT_AND_BACK;
    result.frontCounterClockwise = front == GL_CCW;
  }
  return result;
}

// Window coordinates as gluProject gives them: x and y in pixels from the viewport's
// corner, z the depth value. A corner in the camera's plane (w = 0) has no window
// position; it is put at infinity, so that its edges count as too long to keep.
void phongSubdivision::project(const windowProjection& projection, const corner& c, projected& p) const {
  const double* m = projection.objectToClip;
  const double x = c.position[0], y = c.position[1], z = c.position[2];
  double clip[4];
  for (int row = 0; row < 4; ++row) clip[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
  p.w = clip[3];
  const double w = clip[3];
  p.outside = (clip[0] > w ? 1u : 0u) | (clip[0] < -w ? 2u : 0u) | (clip[1] > w ? 4u : 0u) |
              (clip[1] < -w ? 8u : 0u) | (clip[2] > w ? 16u : 0u) | (clip[2] < -w ? 32u : 0u);
  if (clip[3] == 0.0) {
    p.window[0] = p.window[1] = p.window[2] = std::numeric_limits<double>::infinity();
    return;
  }
  const double* viewport = projection.viewport;
  p.window[0] = viewport[0] + (1 + clip[0] / clip[3]) * viewport[2] / 2;
  p.window[1] = viewport[1] + (1 + clip[1] / clip[3]) * viewport[3] / 2;
  p.window[2] = (1 + clip[2] / clip[3]) / 2;
}

phongSubdivision::projected phongSubdivision::make(const windowProjection& projection, const corner& c,
                                                   latticePoint at) {
  projected p;
  p.index = static_cast<GLuint>(vertices.size());
  p.at = at;
  project(projection, c, p);
  vertices.push_back(c);
  projections.push_back(p);
  return p;
}

// Every midpoint lies on one edge of the level above it, which both triangles beside
// that edge split alike: the corner is made the first time and shared after that.
phongSubdivision::projected phongSubdivision::midpoint(const windowProjection& projection, const projected& a,
                                                       const projected& b) {
  const latticePoint at{(a.at.u + b.at.u) / 2, (a.at.v + b.at.v) / 2};
  const std::size_t key = static_cast<std::size_t>(at.u) * (steps + 1) + static_cast<std::size_t>(at.v);
  if (stamps[key] == triangleStamp) return projections[slots[key]];

  const corner& ca = vertices[a.index];
  const corner& cb = vertices[b.index];
  corner m;
  for (int i = 0; i < 3; ++i) m.position[i] = (ca.position[i] + cb.position[i]) / 2;
  vector4 normal(ca.normal[0] / 2 + cb.normal[0] / 2, ca.normal[1] / 2 + cb.normal[1] / 2,
                 ca.normal[2] / 2 + cb.normal[2] / 2);
  normal.normalize();
  store(m.normal, normal, 3);
  for (int i = 0; i < 4; ++i) m.texCoord[i] = (ca.texCoord[i] + cb.texCoord[i]) / 2;
  projected p = make(projection, m, at);
  stamps[key] = triangleStamp;
  slots[key] = p.index;
  return p;
}

void phongSubdivision::split(const windowProjection& projection, const projected& a, const projected& b,
                             const projected& c, int depth) {
  const double longest = std::fmax(edgeLength(a.window, b.window),
                                   std::fmax(edgeLength(b.window, c.window), edgeLength(c.window, a.window)));
  // Written so that an undefined length (NaN) splits too, down to the depth limit. Every
  // point of a piece whose corners all lie beyond one side of the view lies beyond it
  // too (clipping is linear in these coordinates): nothing of it is drawn.
  const bool finished = longest < splitLength || depth >= maxDepth || (a.outside & b.outside & c.outside) != 0;
  if (finished || budgetLeft <= 0) {
    if (!finished) usedUp = true;  // drawn larger than it should be
    --budgetLeft;
    indices.push_back(a.index);
    indices.push_back(b.index);
    indices.push_back(c.index);
    return;
  }
  const projected ab = midpoint(projection, a, b);
  const projected bc = midpoint(projection, b, c);
  const projected ca = midpoint(projection, a, c);
  split(projection, a, ab, ca, depth + 1);
  split(projection, b, bc, ab, depth + 1);
  split(projection, c, ca, bc, depth + 1);
  split(projection, ab, bc, ca, depth + 1);
}

void phongSubdivision::subdivide(const windowProjection& projection, const vector4& a, const vector4& b,
                                 const vector4& c, const vector4& na, const vector4& nb, const vector4& nc,
                                 const vector4* ta, const vector4* tb, const vector4* tc) {
  if (stamps.empty()) {
    stamps.assign(static_cast<std::size_t>(steps + 1) * (steps + 1), 0);
    slots.assign(stamps.size(), 0);
  }
  if (++triangleStamp == 0) {  // after 2^32 triangles: start the stamps again
    std::fill(stamps.begin(), stamps.end(), 0);
    triangleStamp = 1;
  }
  const vector4* positions[3] = {&a, &b, &c};
  const vector4* normals[3] = {&na, &nb, &nc};
  const vector4* texCoords[3] = {ta, tb, tc};
  const latticePoint places[3] = {{0, 0}, {steps, 0}, {0, steps}};
  const std::size_t first = vertices.size();
  projected corners[3];
  for (int i = 0; i < 3; ++i) {
    corner k = {};
    store(k.position, *positions[i], 3);
    store(k.normal, *normals[i], 3);
    if (texCoords[i]) store(k.texCoord, *texCoords[i], 4);
    corners[i] = make(projection, k, places[i]);
  }
  if (culled(projection, corners[0], corners[1], corners[2])) {
    vertices.resize(first);
    projections.resize(first);
    return;
  }
  split(projection, corners[0], corners[1], corners[2], 0);
}

// The pieces lie in the triangle's plane and keep its turning direction on the screen
// while all of it is in front of the camera, so OpenGL would cull every one of them.
bool phongSubdivision::culled(const windowProjection& projection, const projected& a, const projected& b,
                              const projected& c) {
  if (!projection.cullFront && !projection.cullBack) return false;
  if (!(a.w > 0 && b.w > 0 && c.w > 0)) return false;
  const double area = (b.window[0] - a.window[0]) * (c.window[1] - a.window[1]) -
                      (c.window[0] - a.window[0]) * (b.window[1] - a.window[1]);
  if (area == 0 || !std::isfinite(area)) return false;
  const bool front = (area > 0) == projection.frontCounterClockwise;
  return front ? projection.cullFront : projection.cullBack;
}

void phongSubdivision::subdivideFan(const windowProjection& projection, int count, const vector4* vertices,
                                    const vector4* normals, const vector4* texCoords) {
  for (int k = 1; k + 1 < count; ++k) {
    const vector4* t0 = texCoords ? &texCoords[0] : nullptr;
    const vector4* tk = texCoords ? &texCoords[k] : nullptr;
    const vector4* tk1 = texCoords ? &texCoords[k + 1] : nullptr;
    subdivide(projection, vertices[0], vertices[k], vertices[k + 1], normals[0], normals[k], normals[k + 1], t0, tk,
              tk1);
  }
}

void phongSubdivision::draw(int texCoordComponents, int texCoordUnit) const {
  drawIndexed(vertices.data(), vertices.size(), indices.data(), indices.size(), texCoordComponents, texCoordUnit);
}

void phongSubdivision::drawIndexed(const corner* corners, std::size_t cornerCount, const GLuint* indices,
                                   std::size_t indexCount, int texCoordComponents, int texCoordUnit) {
  if (indexCount == 0 || cornerCount == 0) return;
  constexpr GLsizei stride = sizeof(corner);
  // The pieces come from memory: no buffer object may be bound as their source.
  const bool binds = glBindBuffer != nullptr;
  if (binds) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  const bool selectsUnits = glClientActiveTexture != nullptr;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, stride, corners->position);
  glNormalPointer(GL_FLOAT, stride, corners->normal);
  const bool textured = texCoordComponents > 0 && (selectsUnits || texCoordUnit == 0);
  if (textured) {
    if (selectsUnits) glClientActiveTexture(GL_TEXTURE0 + texCoordUnit);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(texCoordComponents, GL_FLOAT, stride, corners->texCoord);
  }
  // With the range of the indices given, the driver need not look for it.
  if (glDrawRangeElements)
    glDrawRangeElements(GL_TRIANGLES, 0, static_cast<GLuint>(cornerCount - 1), static_cast<GLsizei>(indexCount),
                        GL_UNSIGNED_INT, indices);
  else
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, indices);
  if (textured) {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (selectsUnits) glClientActiveTexture(GL_TEXTURE0);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
}
