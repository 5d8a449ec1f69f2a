#include <gtest/gtest.h>

#include "render/scene.h"
#include "shapes/ShapeTesting.h"

namespace {

void expectVector(const vector4& v, float x, float y, float z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-4f) << what;
  EXPECT_NEAR(v.y, y, 1e-4f) << what;
  EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

// Up stays a unit vector at right angles to the viewing direction, and the camera keeps
// its distance from the interest point.
void expectOrbitInvariants(const scene& s, float distance) {
  vector4 view = s.interest - s.camera;
  EXPECT_NEAR(view.length(), distance, 1e-4f);
  EXPECT_NEAR(s.up.length(), 1, 1e-5f);
  EXPECT_NEAR(dot(s.up, view) / view.length(), 0, 1e-5f);
  EXPECT_EQ(s.camera.w, 1);
}

TEST(CameraControl, RotateOrbitsAboutTheInterestPointAtItsDistance) {
  // A tenth of the width to the right: the camera steps 1.5 to the left and is pulled
  // back to distance 5; down: it steps up and the up vector tilts back with it.
  struct Case {
    float dx, dy;
    vector4 camera, up;
  } cases[] = {
      {0.1f, 0, vector4(-1.43674f, 0, 4.78913f), vector4(0, 1, 0)},
      {-0.1f, 0, vector4(1.43674f, 0, 4.78913f), vector4(0, 1, 0)},
      {0, 0.1f, vector4(0, 1.43674f, 4.78913f), vector4(0, 0.95783f, -0.28737f)},
      {0, 0, vector4(0, 0, 5), vector4(0, 1, 0)},
  };
  for (const Case& c : cases) {
    scene s;
    s.orbitCamera(c.dx, c.dy);
    expectVector(s.camera, c.camera.x, c.camera.y, c.camera.z, "camera");
    expectVector(s.up, c.up.x, c.up.y, c.up.z, "up");
    expectVector(s.interest, 0, 0, 0, "interest");
    expectOrbitInvariants(s, 5);
  }
}

TEST(CameraControl, RotateDragsKeepTheCameraRightAfterManySteps) {
  scene s;
  s.camera = vector4(3, -2, 7, 1);
  s.interest = vector4(1, 1, 1, 1);
  s.up = vector4(0, 0, 1, 0);  // not at right angles to the view at first
  float distance = (s.interest - s.camera).length();
  for (int i = 0; i < 200; ++i) {
    s.orbitCamera(0.013f * static_cast<float>((i % 7) - 3), -0.021f * static_cast<float>((i % 5) - 2));
    expectOrbitInvariants(s, distance);
  }
  expectVector(s.interest, 1, 1, 1, "interest");
}

TEST(CameraControl, RotateWithNoDirectionToKeepLeavesTheCamera) {
  // The camera on the interest point; and an up vector along the view with a step that
  // would put the camera on the interest point.
  scene onInterest;
  onInterest.camera = onInterest.interest;
  onInterest.orbitCamera(0.1f, 0.1f);
  expectVector(onInterest.camera, 0, 0, 0, "camera on the interest point");

  scene alongView;
  alongView.up = vector4(0, 0, -1);
  alongView.orbitCamera(0, 1.0f / 3.0f);
  expectVector(alongView.camera, 0, 0, 5, "up along the view");
}

TEST(CameraControl, TranslateSlidesCameraAndInterestTogether) {
  struct Case {
    float dx, dy;
    vector4 up;
    vector4 step;
  } cases[] = {
      {0.1f, 0, vector4(0, 1, 0), vector4(-0.5f, 0, 0)},
      {0, 0.1f, vector4(0, 1, 0), vector4(0, 0.5f, 0)},
      {0.2f, -0.1f, vector4(0, 1, 0), vector4(-1, -0.5f, 0)},
      {0, 0.1f, vector4(0, 2, 0), vector4(0, 1, 0)},  // up is not normalised
  };
  for (const Case& c : cases) {
    scene s;
    s.up = c.up;
    s.slideCamera(c.dx, c.dy);
    expectVector(s.camera, c.step.x, c.step.y, 5 + c.step.z, "camera");
    expectVector(s.interest, c.step.x, c.step.y, c.step.z, "interest");
    expectVector(s.up, c.up.x, c.up.y, c.up.z, "up");
    EXPECT_EQ(s.camera.w, 1);
    EXPECT_EQ(s.interest.w, 1);
  }
}

TEST(CameraControl, InOutMovesTheCameraAlongTheViewOnly) {
  struct Case {
    float dx, dy;
    float cameraZ;
  } cases[] = {{0.1f, 0, 6}, {-0.1f, 0, 4}, {-0.5f, 0, 0}, {0.1f, 0.7f, 6}, {0, 0.3f, 5}};
  for (const Case& c : cases) {
    scene s;
    s.dollyCamera(c.dx, c.dy);
    expectVector(s.camera, 0, 0, c.cameraZ, "camera");
    expectVector(s.interest, 0, 0, 0, "interest");
    expectVector(s.up, 0, 1, 0, "up");
  }
}

TEST(CameraControl, MoveShapeChangesTheTranslationAndLeavesTheCamera) {
  // Right and left along the view's right in the z = 0 plane; up on the screen moves the
  // shape away along the view projected on that plane, which a camera looking along z
  // does not have.
  struct Case {
    vector4 camera, up;
    float dx, dy;
    vector4 moved;
  } cases[] = {
      {vector4(0, 0, 5, 1), vector4(0, 1, 0), 0.1f, 0, vector4(1.5f, 0, 0)},
      {vector4(0, 0, 5, 1), vector4(0, 1, 0), 0, -0.1f, vector4(0, 0, 0)},
      {vector4(0, -5, 0, 1), vector4(0, 0, 1), 0, -0.1f, vector4(0, 1.5f, 0)},
      {vector4(0, -5, 0, 1), vector4(0, 0, 1), -0.2f, 0.1f, vector4(-3, -1.5f, 0)},
      {vector4(3, 4, 10, 1), vector4(0, 1, 0), 0, -0.1f, vector4(-0.9f, -1.2f, 0)},
  };
  for (const Case& c : cases) {
    scene s;
    s.camera = c.camera;
    s.up = c.up;
    shapetest::boxShape box;
    box.translation[0] = 1;
    box.translation[1] = 2;
    box.translation[2] = 3;
    s.moveShape(&box, c.dx, c.dy);
    expectVector(vector4(box.translation[0], box.translation[1], box.translation[2]), 1 + c.moved.x, 2 + c.moved.y,
                 3 + c.moved.z, "translation");
    expectVector(s.camera, c.camera.x, c.camera.y, c.camera.z, "camera");
    expectVector(s.interest, 0, 0, 0, "interest");
    expectVector(s.up, c.up.x, c.up.y, c.up.z, "up");
  }
  scene s;
  s.moveShape(nullptr, 0.1f, 0.1f);  // nothing to move
  expectVector(s.camera, 0, 0, 5, "camera");
}

}  // namespace
