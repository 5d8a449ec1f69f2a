/*
 * Turns the scene's camera settings into matrices, picture sizes and viewports, and loads the
 * matrices into OpenGL's fixed-function stacks. applyDerivedViewSettings has to run before
 * perspective, lookAt and pictureViewport are given the scene's values, because it may replace the
 * camera, near distance, field of view and aspect they use. setUpCamera then loads the results and
 * records them in the scene.
 */
#include "render/sceneCamera.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "render/scene.h"

namespace {

// Truncated toward zero; sizes beyond int's range are cut to it, and a size of no
// number (a window of no extent) is 0.
int truncated(float value) {
  if (std::isnan(value)) return 0;
  // Converting a float outside int's range is undefined, so both ends are caught first; 2147483520
  // is the largest float below 2^31.
  if (value >= 2147483520.0f) return INT_MAX;
  if (value <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

matrix perspective(float fov, float aspect, float nearDistance, float farDistance) {
  float t = std::tan(fov / 2 * matrix::pi / 180);
  matrix p(4, 4, 0.0f);
  p(0, 0) = 1 / (t * aspect);
  p(1, 1) = 1 / t;
  // Maps depth so that z = -nearDistance lands on -1 and z = -farDistance on 1 after the division
  // by w, which is -z.
  p(2, 2) = -(farDistance + nearDistance) / (farDistance - nearDistance);
  p(2, 3) = -2 * farDistance * nearDistance / (farDistance - nearDistance);
  p(3, 2) = -1;
  return p;
}

matrix lookAt(const vector4& camera, const vector4& interest, const vector4& up) {
  vector4 f = interest - camera;
  f.normalize();
  // Removes the part of up that lies along the view direction, so up need not be perpendicular to
  // it, only not parallel.
  vector4 u = up - dot(up, f) * f;
  u.normalize();
  vector4 s = cross(f, u);
  s.normalize();
  matrix r;
  const vector4 rows[3] = {s, u, -f};
  for (int i = 0; i < 3; ++i) {
    r(i, 0) = rows[i].x;
    r(i, 1) = rows[i].y;
    r(i, 2) = rows[i].z;
  }
  matrix t;
  t.setTranslate(-camera.x, -camera.y, -camera.z);
  return r * t;
}

void applyDerivedViewSettings(scene& theScene) {
  scene& s = theScene;
  if (s.viewGiven) {
    vector4 viewPoint(s.viewPoint[0], s.viewPoint[1], s.viewPoint[2], 1);
    vector4 d = viewPoint - s.interest;
    d.normalize();
    // The near plane passes through the view point: with view point (0, 0, 5), interest at the
    // origin and eyeDistance 3, the camera goes to (0, 0, 8).
    s.nearDistance = std::fabs(s.eyeDistance);
    s.camera = viewPoint + s.nearDistance * d;
    s.camera.w = 1;
    s.viewGiven = false;
  }
  if (!s.fovGiven) {
    float width = s.window[2] - s.window[0];
    float height = s.window[3] - s.window[1];
    // Needs the near distance set above: a window 2 high at distance 5 gives about 22.6 degrees.
    s.fov = 2 * std::atan(height / (2 * s.nearDistance)) * 180 / matrix::pi;
    s.aspect = width / height;
  }
}

void pictureSize(scene& theScene, int& width, int& height) {
  scene& s = theScene;
  if (s.fovGiven) {
    if (s.windowGiven) {
      s.aspect = (s.window[2] - s.window[0]) / (s.window[3] - s.window[1]);
    } else if (s.aspect > 1) {
      s.window[0] = -1;
      s.window[1] = -1 / s.aspect;
      s.window[2] = 1;
      s.window[3] = 1 / s.aspect;
    } else {
      s.window[0] = -s.aspect;
      s.window[1] = -1;
      s.window[2] = s.aspect;
      s.window[3] = 1;
    }
  }
  float h = s.window[3] - s.window[1];
  float w = s.window[2] - s.window[0];
  // The longer side gets the resolution: a 2 x 1 window at 400 gives 400 x 200.
  if (h < w) {
    width = s.resolution;
    height = truncated(h / w * static_cast<float>(s.resolution));
  } else {
    height = s.resolution;
    width = truncated(w / h * static_cast<float>(s.resolution));
  }
}

void setUpCamera(scene& theScene, const matrix& projection, const matrix& view, const pickRegion* pick) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (pick) {
    GLint viewport[4] = {pick->viewport[0], pick->viewport[1], pick->viewport[2], pick->viewport[3]};
    // Multiplied in before the projection, so it narrows the projected view; the matrices recorded
    // below leave it out.
    gluPickMatrix(pick->x, pick->y, 1, 1, viewport);
  }
  glMultMatrixf(projection.data());
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMultMatrixf(view.data());
  theScene.viewMatrix = view;
  theScene.inverseViewMatrix = view.inverse();
  theScene.projectionViewMatrix = projection * view;
}

void pictureViewport(const scene& theScene, int width, int height, int viewport[4]) {
  viewport[0] = viewport[1] = 0;
  viewport[2] = width;
  viewport[3] = height;
  float aspect = theScene.aspect;
  if (!(aspect > 0) || !std::isfinite(aspect) || width <= 0 || height <= 0) return;
  double w = width, h = height;
  if (w / h > aspect) w = h * aspect;
  else h = w / aspect;
  int fittedWidth = static_cast<int>(std::lround(w)), fittedHeight = static_cast<int>(std::lround(h));
  // Margins of up to 4 pixels in total are dropped and the picture fills the area.
  if (width - fittedWidth <= 4 && height - fittedHeight <= 4) return;
  fittedWidth = std::max(1, fittedWidth);
  fittedHeight = std::max(1, fittedHeight);
  // Centres the picture: aspect 1 in 800 x 600 gives 600 x 600 at (100, 0).
  viewport[0] = (width - fittedWidth) / 2;
  viewport[1] = (height - fittedHeight) / 2;
  viewport[2] = fittedWidth;
  viewport[3] = fittedHeight;
}
