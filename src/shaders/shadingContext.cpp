/*
 * Passes questions about shapes and scenes to the one installed context, and gives fixed answers
 * when there is no context or the pointer asked about is null.
 */
#include "shaders/shadingContext.h"

namespace {
// Not owned: a context must be replaced or set to null here before it is destroyed.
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

void defaultSceneLight(vector4& position, vector4& colour) {
  position = vector4(50, 100, 50, 1);
  colour = vector4(1, 1, 1, 1);
}

int sceneLightCount(scene* theScene) {
  if (installed && theScene) return installed->lightCount(theScene);
  // One, not zero, so a loop over the count still reaches the default light.
  return 1;
}

void sceneLight(scene* theScene, int index, vector4& position, vector4& colour) {
  if (installed && theScene) {
    installed->light(theScene, index, position, colour);
    return;
  }
  // index plays no part here.
  defaultSceneLight(position, colour);
}
