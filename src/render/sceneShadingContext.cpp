/*
 * Answers the shaders' questions by reading the shape or scene passed with each call, so the one
 * installed object holds no state and serves any scene.
 */
#include "render/sceneShadingContext.h"

#include "render/scene.h"
#include "shaders/shadingContext.h"
#include "shapes/shape.h"

namespace {

class sceneShadingContext final : public shadingContext {
 public:
  void bounds(shape* owner, vector4& minimum, vector4& maximum) override { owner->bounds(minimum, maximum); }
  void camera(scene* theScene, vector4& eye, vector4& interest, vector4& up) override {
    eye = theScene->camera;
    interest = theScene->interest;
    up = theScene->up;
  }
  int lightCount(scene* theScene) override {
    int count = theScene->lightCount < scene::maxLights ? theScene->lightCount : scene::maxLights;
    // Never less than 1: a scene without lights still reports one, and light() fills it with the
    // default light.
    return count > 0 ? count : 1;
  }
  void light(scene* theScene, int index, vector4& position, vector4& colour) override {
    if (theScene->lightCount <= 0 || index < 0 || index >= scene::maxLights) {
      defaultSceneLight(position, colour);
      return;
    }
    const lightRecord& l = theScene->lights[index];
    position = vector4(l.position[0], l.position[1], l.position[2], l.position[3]);
    colour = vector4(l.color[0], l.color[1], l.color[2], l.color[3]);
  }
};

}  // namespace

void installSceneShadingContext() {
  // Static, so the pointer handed over outlives this call, and calling again installs the same
  // object.
  static sceneShadingContext context;
  setShadingContext(&context);
}
