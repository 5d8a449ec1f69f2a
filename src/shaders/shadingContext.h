#pragma once

#include "geometry/vector4.h"

class scene;
class shape;

// What shaders ask of the shapes they colour and of the scene they draw in. Shaders
// sit below the shapes and the scene and cannot reach into them, so the layer above
// answers through this interface: the scene installs its implementation when it is
// constructed (render/sceneShadingContext.cpp). Without one (a shader used on its own)
// the answers are the defaults documented below.
class shadingContext {
 public:
  // The owner's bounding box in its own coordinates. Default: both corners at the origin.
  virtual void bounds(shape* owner, vector4& minimum, vector4& maximum) = 0;
  // The scene's camera point, interest point and up vector. Default: a camera at the
  // origin looking down -z with +y up.
  virtual void camera(scene* theScene, vector4& eye, vector4& interest, vector4& up) = 0;
  // The scene's lights as they are drawn: with none given, the one default light the
  // renderer supplies. index runs below the returned count; position is x, y, z, w and
  // colour red, green, blue, alpha. Default: that one default light.
  virtual int lightCount(scene* theScene) = 0;
  virtual void light(scene* theScene, int index, vector4& position, vector4& colour) = 0;

 protected:
  shadingContext() = default;
  shadingContext(const shadingContext&) = default;
  shadingContext& operator=(const shadingContext&) = default;
  ~shadingContext() = default;
};

// The context in force (null: none installed), and its installation.
shadingContext* currentShadingContext();
void setShadingContext(shadingContext* context);

// The questions above, answered by the context in force or with the defaults.
void ownerBounds(shape* owner, vector4& minimum, vector4& maximum);
void sceneCamera(scene* theScene, vector4& eye, vector4& interest, vector4& up);
int sceneLightCount(scene* theScene);
void sceneLight(scene* theScene, int index, vector4& position, vector4& colour);

// The light a scene without lights is drawn with: white, at (50, 100, 50).
void defaultSceneLight(vector4& position, vector4& colour);
