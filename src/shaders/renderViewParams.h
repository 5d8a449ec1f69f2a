#pragma once

#include "geometry/vector4.h"

class shape;

// What scene::renderView draws and from where: a picture of a shape from an explicitly
// given camera, into a pBuffer (depth maps, shadow maps, the faces of an environment
// map). Shaders fill it in and hand it to the renderer through their offscreenContext.
struct renderViewParams {
  shape* drawn = nullptr;  // null: the scene's currentShape
  int target = -1;         // pBuffer slot; negative: the current target
  int width = 0;
  int height = 0;
  vector4 camera;
  vector4 interest;
  vector4 up;
  float fov = 0;  // vertical, degrees
  float nearDistance = 0;
  float farDistance = 0;
  bool depthTexture = false;
  // A named shape is unprepared and prepared before it is drawn. Several pictures of
  // one shape in a row (the six faces of a cube map) need that only for the first.
  bool prepareDrawn = true;
};
