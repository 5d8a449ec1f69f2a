// Moving the camera, or a picked shape, by a step of the mouse. Steps are fractions of
// the drawing area's width; screen y grows downward, so dy > 0 is a move down.
#include "render/scene.h"
#include "shapes/shape.h"

namespace {

// The part of v in the z = 0 plane at unit length; zero when v runs along z.
vector4 flattenedDirection(vector4 v) {
  v.z = 0;
  v.w = 0;
  v.normalize();
  return v;
}

}  // namespace

void scene::orbitCamera(float dx, float dy) {
  vector4 view = interest - camera;
  float distance = view.length();
  vector4 right = cross(view, up);
  right.normalize();
  vector4 step = 3 * distance * (dx * right - dy * up);
  vector4 moved = camera - step;

  // Back to the old distance from the interest point, and up at right angles to the
  // new viewing direction. A step that lands on the interest point (an up vector along
  // the viewing direction, or a camera standing on the interest point) has no direction
  // to keep: the camera stays.
  vector4 newView = interest - moved;
  float newDistance = newView.length();
  if (!(newDistance > 1e-9f)) return;
  newView = newView / newDistance * distance;
  camera = interest - newView;
  camera.w = 1;
  up = cross(right, newView);
  up.normalize();
}

void scene::slideCamera(float dx, float dy) {
  vector4 right = cross(interest - camera, up);
  right.normalize();
  vector4 step = 5 * (-dx * right + dy * up);
  camera = camera + step;
  interest = interest + step;
  camera.w = interest.w = 1;
}

void scene::dollyCamera(float dx, float) {
  vector4 view = interest - camera;
  camera = camera - 2 * dx * view;
  camera.w = 1;
}

void scene::moveShape(shape* moved, float dx, float dy) {
  if (!moved) return;
  vector4 view = interest - camera;
  vector4 forward = flattenedDirection(view);
  vector4 right = flattenedDirection(cross(view, up));
  vector4 step = 15 * (dx * right - dy * forward);
  moved->translation[0] += step.x;
  moved->translation[1] += step.y;
  moved->translation[2] += step.z;
}
