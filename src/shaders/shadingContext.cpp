#include "shaders/shadingContext.h"

namespace {
shadingContext* installed = nullptr;
}  // namespace

shadingContext* currentShadingContext() { return installed; }

void setShadingContext(shadingContext* context) { installed = context; }

void ownerBounds(shape* owner, vector4& minimum, vector4& maximum) {
  if (installed && owner) {
    installed->bounds(owner, minimum, maximum);
    return;
  }
  minimum = maximum = vector4(0, 0, 0, 1);
}

void sceneCamera(scene* theScene, vector4& eye, vector4& interest, vector4& up) {
  if (installed && theScene) {
    installed->camera(theScene, eye, interest, up);
    return;
  }
  eye = vector4(0, 0, 0, 1);
  interest = vector4(0, 0, -1, 1);
  up = vector4(0, 1, 0, 0);
}
