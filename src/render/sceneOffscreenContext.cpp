/*
 * Answers calls from off-screen shaders by forwarding them to the scene and its OpenGL window, or
 * by walking the shape tree. The object keeps no state: callers pass the scene each time, and the
 * window methods go through hasWindow first, giving false, zero or a default matrix without one.
 * The shape methods borrow the shared model and normal matrix stacks, start them with a matrix of
 * their own and pop back to the count they found.
 */
#include "render/sceneOffscreenContext.h"

#include "geometry/DrawingStacks.h"
#include "render/OpenGLWin.h"
#include "render/scene.h"
#include "shaders/offscreenContext.h"
#include "shapes/animatedShape.h"
#include "shapes/component.h"
#include "shapes/instance.h"
#include "shapes/shape.h"
#include "shapes/shapeRegistry.h"

static_assert(offscreenContext::slotCount == OpenGLWin::maxPBuffers, "the shaders know the window's slots");

namespace {

// Deeper trees than this are taken to lead back into themselves.
constexpr int deepestShapeTree = 64;

// Pushes the model matrices from `from` down to `wanted` on modelMatrixStack and leaves
// them there when it is found (true); otherwise the stack is as it was.
bool descendTo(shape* from, shape* wanted, int depth) {
  // The root is depth 0, so depth 64 is still searched and 65 gives up; an instance that leads
  // back to its own ancestor would otherwise recurse without end.
  if (!from || depth > deepestShapeTree) return false;
  from->pushModelMatrix();
  if (from == wanted) return true;
  bool found = false;
  if (auto* group = dynamic_cast<component*>(from)) {
    for (int i = 0; i < group->childCount() && !found; ++i) found = descendTo(group->child(i), wanted, depth + 1);
  } else if (auto* shown = dynamic_cast<instance*>(from)) {
    found = descendTo(shown->getMaster(), wanted, depth + 1);
  } else if (auto* moved = dynamic_cast<animatedShape*>(from)) {
    found = descendTo(moved->object, wanted, depth + 1);
  }
  // On success nothing is popped at any level, so the top of the stack places the wanted shape
  // through all its ancestors.
  if (!found) from->popModelMatrix();
  return found;
}

class sceneOffscreenContext final : public offscreenContext {
 public:
  // Without the leading :: the method would call itself.
  shape* findShape(const char* name) override { return ::findShape(name); }

  shape* drawnShape(scene* theScene) override { return theScene ? theScene->currentShape : nullptr; }

  vector4 shapeCentre(shape* root, shape* wanted) override {
    if (!wanted) return vector4(0, 0, 0, 1);
    int models = modelMatrixStack.count();
    modelMatrixStack.push(matrix(4, 4, 1.0f));
    normalMatrixStack.push(matrix(4, 4, 1.0f));
    // A shape not found under root is placed by its own model matrix alone.
    if (!descendTo(root, wanted, 0)) wanted->pushModelMatrix();
    vector4 centre = modelMatrixStack.top().transformPoint(wanted->center());
    // The depth of the path is not known here, so the count decides; each model matrix must have
    // been pushed with a normal matrix.
    while (modelMatrixStack.count() > models) {
      modelMatrixStack.pop();
      normalMatrixStack.pop();
    }
    return centre;
  }

  void prepareShape(shape* root) override {
    if (!root) return;
    int models = modelMatrixStack.count();
    modelMatrixStack.push(matrix(4, 4, 1.0f));
    normalMatrixStack.push(matrix(4, 4, 1.0f));
    root->prepare();
    while (modelMatrixStack.count() > models) {
      modelMatrixStack.pop();
      normalMatrixStack.pop();
    }
  }

  bool renderView(scene* theScene, const renderViewParams& params) override {
    if (!hasWindow(theScene)) return false;
    theScene->renderView(params);
    OpenGLWin& window = *theScene->glWindow;
    // The scene's renderView returns nothing and draws nothing when the pBuffer can't be made, so
    // success is read from the window afterwards. A negative target gives false even when the view
    // was drawn.
    return params.target >= 0 && window.target() == params.target && window.hasPBuffer(params.target);
  }

  bool hasWindow(scene* theScene) override { return theScene && theScene->glWindow && theScene->glWindow->hasContext; }

  int pBufferCount(scene* theScene) override { return hasWindow(theScene) ? theScene->glWindow->pBufferCount() : 0; }

  bool hasPBuffer(scene* theScene, int index) override {
    return hasWindow(theScene) && theScene->glWindow->hasPBuffer(index);
  }

  matrix pBufferMatrix(scene* theScene, int index) override {
    return hasWindow(theScene) ? theScene->glWindow->pBufferMatrix(index) : matrix();
  }

  void useWindow(scene* theScene) override {
    if (hasWindow(theScene)) theScene->glWindow->useWindow();
  }

  bool bindPBufferTexture(scene* theScene, int index, bool depth, GLenum target) override {
    if (!hasWindow(theScene)) return false;
    return theScene->glWindow->bindPBufferTexture(
        index, depth ? platform::PbufferBuffer::Depth : platform::PbufferBuffer::Colour, target);
  }

  matrix inverseViewMatrix(scene* theScene) override { return theScene ? theScene->inverseViewMatrix : matrix(); }
};

}  // namespace

void installSceneOffscreenContext() {
  // Static, because the registered pointer is used after this function returns.
  static sceneOffscreenContext context;
  setOffscreenContext(&context);
}
