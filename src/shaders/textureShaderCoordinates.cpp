// Texture coordinates generated from a vertex: the quantity its entity names, taken in
// object or world coordinates, projected onto a plane, cylinder, sphere or box.
#include <cmath>

#include "geometry/DrawingStacks.h"
#include "shaders/shadingContext.h"
#include "shaders/textureShader.h"

namespace {

constexpr float twoPi = 6.2831855f;
constexpr float pi = 3.1415927f;
constexpr float onAxis = 1e-6f;

// The s of the first vertex of the latest polygon that used the cylinder, or the
// sphere, projection; -1 before any. A vertex on the axis of its projection, where the
// angle means nothing, takes it. Shared by every texture shader of the process.
float rememberedCylinderS = -1;
float rememberedSphereS = -1;

}  // namespace

void textureShader::keepOffSeam(float& s, float& remembered) {
  if (seamS == -1) {
    seamS = s;
    remembered = s;
  } else if (seamS > 0.75f && s < 0.25f) {
    s += 1;
  } else if (seamS < 0.25f && s > 0.75f) {
    s -= 1;
  }
}

void textureShader::cylinderProjection(float p1, float p2, float pa, float& s, float& t) {
  if (entity == positionEntity) {
    t = pa;
    p1 = 2 * p1 - 1;
    p2 = 2 * p2 - 1;
  } else {
    t = (pa + 1) * 0.5f;
  }
  if (std::sqrt(p1 * p1 + p2 * p2) > onAxis) {
    s = std::atan2(p2, p1) / twoPi;
    for (int i = 0; i < 2 && s < 0; ++i) s += 1;
  } else {
    s = rememberedCylinderS != -1 ? rememberedCylinderS : 0;
  }
  keepOffSeam(s, rememberedCylinderS);
}

void textureShader::sphereProjection(float p1, float p2, float pa, float& s, float& t) {
  if (entity == positionEntity) {
    p1 = 2 * p1 - 1;
    p2 = 2 * p2 - 1;
    pa = 2 * pa - 1;
  }
  float g = std::sqrt(p1 * p1 + p2 * p2 + pa * pa);
  float rho = std::sqrt(p1 * p1 + p2 * p2);
  if (rho > onAxis) {
    s = std::atan2(p2 / g, p1 / g) / twoPi;
    if (s < 0) s += 1;
  } else {
    s = rememberedSphereS != -1 ? rememberedSphereS : 0;
  }
  if (g > onAxis) {
    // pa / g can come out a hair beyond 1 in single precision.
    float cosine = std::fmax(-1.0f, std::fmin(1.0f, pa / g));
    t = 1 - std::acos(cosine) / pi;
    keepOffSeam(s, rememberedSphereS);
  } else {
    t = 0;
  }
}

void textureShader::computeTexCoord(const vector4& vertex, const vector4& vertexNormal, const vector4& stored, float& s,
                                    float& t, float& r) {
  if (entity == uvEntity ||
      (mapShape == boxMap && GLEW_VERSION_1_3 && (entity == normalEntity || entity == reflectionEntity))) {
    s = stored.x;
    t = stored.y;
    return;
  }
  vector4 v = vertex, n = vertexNormal;
  if (coordSystem == worldCoordinates && modelMatrixStack.count() > 0) {
    v = modelMatrixStack.top().transformPoint(vertex);
    n = normalMatrixStack.top().transformVector(vertexNormal);
  }
  vector4 lo, hi;
  ownerBounds(owner, lo, hi);

  vector4 q;
  switch (entity) {
    case positionEntity:
      q = vector4((v.x - lo.x) / (hi.x - lo.x + 0.01f), (v.y - lo.y) / (hi.y - lo.y + 0.01f),
                  (v.z - lo.z) / (hi.z - lo.z + 0.01f), 0);
      break;
    case normalEntity:
      q = n;
      q.normalize();
      break;
    case centroidEntity:
      q = vector4(v.x - (hi.x + lo.x) / 2, v.y - (hi.y + lo.y) / 2, v.z - (hi.z + lo.z) / 2, 0);
      break;
    case reflectionEntity: {
      vector4 eye, interest, up;
      sceneCamera(scene, eye, interest, up);
      vector4 d(v.x - eye.x, v.y - eye.y, v.z - eye.z, 0);
      q = d - 2 * dot(d, n) * n;
      q.normalize();
      break;
    }
    default:  // refused when the block is read
      return;
  }

  const int a = mapShape != boxMap && (mapAxis == 0 || mapAxis == 1) ? mapAxis : 2;
  const float components[3] = {q.x, q.y, q.z};
  const float p1 = components[(a + 1) % 3], p2 = components[(a + 2) % 3];
  float pa = components[a];

  s = t = r = 0;
  switch (mapShape) {
    case planeMap:
      if (entity == positionEntity) {
        s = p1;
        t = p2;
      } else {
        s = p1 * 0.5f + 0.5f;
        t = p2 * 0.5f + 0.5f;
      }
      break;
    case cylinderMap: {
      const float lower[3] = {lo.x, lo.y, lo.z}, upper[3] = {hi.x, hi.y, hi.z};
      // A shape flat along the axis has no height to measure against.
      float halfHeight = (upper[a] - lower[a]) * 0.5f;
      pa = halfHeight != 0 ? pa / halfHeight : 0;
      cylinderProjection(p1, p2, pa, s, t);
      break;
    }
    case sphereMap:
      sphereProjection(p1, p2, pa, s, t);
      break;
    case boxMap:
      s = p1;
      t = p2;
      r = pa;
      break;
  }
}
