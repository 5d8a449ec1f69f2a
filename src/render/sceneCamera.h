#pragma once

#include "geometry/matrix.h"
#include "geometry/vector4.h"

class scene;

// The camera of a scene as drawing and picking set it up.

// The perspective projection of a vertical field of view `fov` (degrees), width / height
// `aspect` and the two clipping distances: the matrix OpenGL's perspective call makes.
matrix perspective(float fov, float aspect, float nearDistance, float farDistance);

// The viewing matrix of a camera at `camera` looking at `interest`, with the part of
// `up` at right angles to the viewing direction pointing up on the screen. An up vector
// along the viewing direction gives a degenerate matrix.
matrix lookAt(const vector4& camera, const vector4& interest, const vector4& up);

// Where picking looks: the pixel (x, y) of a viewport (left, bottom, width, height),
// y counted upward as OpenGL counts it.
struct pickRegion {
  double x = 0, y = 0;
  int viewport[4] = {0, 0, 0, 0};
};

// Loads the projection (narrowed to the pick region when one is given) and the viewing
// matrix onto OpenGL's two matrices and keeps the view, its inverse and projection x view
// in the scene, as drawing and picking both need them.
void setUpCamera(scene& theScene, const matrix& projection, const matrix& view, const pickRegion* pick = nullptr);

// Settings that follow from others, applied before each frame: a given view reference
// point and eye distance place the camera (once), and unless a field of view was given,
// the window on the near plane sets the field of view and the aspect.
void applyDerivedViewSettings(scene& theScene);

// The size in pixels of a picture of the scene at its resolution (the longer side).
// With a given field of view the window is first made to follow the aspect (or the
// aspect the window, when a window was given).
void pictureSize(scene& theScene, int& width, int& height);

// Where the picture goes in a drawing area of width x height pixels: the largest centred
// rectangle of the scene's aspect (left, bottom, width, height, as OpenGL's viewport
// takes them), so that a window sized by the user never stretches the picture; the rest
// shows the background colour. An area within two pixels a side of that shape (the
// drawing area fitted to the picture, inside its border) is used whole.
void pictureViewport(const scene& theScene, int width, int height, int viewport[4]);
