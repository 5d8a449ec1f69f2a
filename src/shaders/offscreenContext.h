#pragma once

#include <GL/glew.h>

#include "geometry/matrix.h"
#include "geometry/vector4.h"
#include "shaders/renderViewParams.h"

class scene;
class shape;

// What the shaders that draw off screen (shadow maps and environment maps) ask of the
// layers above them: shapes by name, the scene's renderer and the pBuffer slots of the
// scene's OpenGL window. Shaders cannot reach those, so the scene installs the answers
// when it is constructed (render/sceneOffscreenContext.cpp), as it does for the
// shadingContext.
//
// Without an installed context, and for a scene without an OpenGL window, no shape is
// found, nothing is drawn off screen, no slot holds a pBuffer and the matrices are the
// identity.
class offscreenContext {
 public:
  // The pBuffer slots of a window, 0 to slotCount - 1 (OpenGLWin::maxPBuffers).
  static constexpr int slotCount = 100;

  // The registered shape of that name; null when there is none.
  virtual shape* findShape(const char* name) = 0;
  // The shape the scene shows (its currentShape); null when none.
  virtual shape* drawnShape(scene* theScene) = 0;
  // The world position of the middle of `wanted`'s bounding box where `root` draws it
  // (the first place met, going through components, instances and animated shapes);
  // where its own transform puts it when root does not draw it.
  virtual vector4 shapeCentre(shape* root, shape* wanted) = 0;

  // The prepare pass over `root`, from the world's origin: the maps of its shapes that
  // this frame has not made yet are made. The drawing stacks are left as they were.
  virtual void prepareShape(shape* root) = 0;

  // scene::renderView. True when the picture went into pBuffer slot params.target,
  // which is then the current target (its context is current).
  virtual bool renderView(scene* theScene, const renderViewParams& params) = 0;
  virtual bool hasWindow(scene* theScene) = 0;
  // The OpenGLWin operations of the same names.
  virtual int pBufferCount(scene* theScene) = 0;
  virtual bool hasPBuffer(scene* theScene, int index) = 0;
  virtual matrix pBufferMatrix(scene* theScene, int index) = 0;
  virtual void useWindow(scene* theScene) = 0;
  // Gives the texture object bound to `target` in the window's context the colour (or,
  // with depth, the depth) of slot `index`; false for an empty slot or a failed copy.
  virtual bool bindPBufferTexture(scene* theScene, int index, bool depth, GLenum target) = 0;
  // The inverse of the viewing matrix of the frame being drawn.
  virtual matrix inverseViewMatrix(scene* theScene) = 0;

 protected:
  offscreenContext() = default;
  offscreenContext(const offscreenContext&) = default;
  offscreenContext& operator=(const offscreenContext&) = default;
  ~offscreenContext() = default;
};

// The context in force (null: none installed), and its installation.
offscreenContext* currentOffscreenContext();
void setOffscreenContext(offscreenContext* context);
