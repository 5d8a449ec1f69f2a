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
};

}  // namespace

void installSceneShadingContext() {
  static sceneShadingContext context;
  setShadingContext(&context);
}
