// The scene's drawing operations: one frame from the camera, view and light settings,
// fitted and prepared drawing, off-screen drawing into files and pBuffers.
#include <GL/glew.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "geometry/DrawingStacks.h"
#include "platform/FilesRead.h"
#include "platform/openRegularFile.h"
#include "render/GLErrorReport.h"
#include "render/OpenGLWin.h"
#include "render/scene.h"
#include "render/sceneCamera.h"
#include "shapes/shape.h"
#include "shapes/shapeFactory.h"

namespace {

// Lighting with the scene's lights in world coordinates (the modelview matrix holds
// the viewing matrix); a scene without lights gets one white light, for good.
void setUpLights(scene& s, bool twoSided) {
  glEnable(GL_LIGHTING);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, s.ambient);
  if (twoSided) glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  if (s.lightCount <= 0) {
    lightRecord& light = s.lights[0];
    light.setDefaults();
    light.position[0] = 50;
    light.position[1] = 100;
    light.position[2] = 50;
    s.ambient[3] = 1;
    s.lightCount = 1;
  }
  int count = s.lightCount < scene::maxLights ? s.lightCount : scene::maxLights;
  const GLfloat black[4] = {0, 0, 0, 1};
  for (int i = 0; i < count; ++i) {
    const lightRecord& light = s.lights[i];
    GLenum id = GL_LIGHT0 + static_cast<GLenum>(i);
    glEnable(id);
    glLightfv(id, GL_AMBIENT, black);
    glLightfv(id, GL_DIFFUSE, light.color);
    glLightfv(id, GL_SPECULAR, light.color);
    glLightfv(id, GL_POSITION, light.position);
    glLightf(id, GL_CONSTANT_ATTENUATION, light.attenuation[0]);
    glLightf(id, GL_LINEAR_ATTENUATION, light.attenuation[1]);
    glLightf(id, GL_QUADRATIC_ATTENUATION, light.attenuation[2]);
    glLightf(id, GL_SPOT_CUTOFF, light.spotCutoff);
    glLightfv(id, GL_SPOT_DIRECTION, light.spotDirection);
    glLightf(id, GL_SPOT_EXPONENT, light.spotExponent);
  }
  for (int i = count; i < scene::maxLights; ++i) glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
}

// The whole of a helper file, or none when it cannot be opened (only regular files are
// read: a device or a pipe could block).
std::optional<std::string> readWholeFile(const char* name) {
  platform::noteFileRead(name);
  std::string text;
  if (!platform::readRegularFile(name, text)) return std::nullopt;
  return text;
}

}  // namespace

void scene::drawFrame(bool swap, const char* fileName) {
  drawingStacksKept kept;
  if (!glWindow) return;
  // A frame that is shown goes to the window, also when an off-screen picture ("save")
  // left its pBuffer selected; without swap it goes to the current target.
  if (swap) glWindow->useWindow();
  if (!currentShape || resizing) {
    glWindow->clear();
    glWindow->flush();
    return;
  }
  glWindow->makeCurrent();
  applyDerivedViewSettings(*this);

  glClearColor(background[0], background[1], background[2], background[3]);
  int viewport[4];
  pictureViewport(*this, glWindow->currentWidth(), glWindow->currentHeight(), viewport);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glWindow->clear();
  setUpCamera(*this, perspective(fov, aspect, nearDistance, farDistance), lookAt(camera, interest, up));
  setUpLights(*this, true);
  glInitNames();
  glWindow->clear();
  reportWin32Error();

  setCurrentScene(this);
  auto start = std::chrono::steady_clock::now();
  currentShape->draw();
  if (swap) glWindow->flush();
  if (fileName && *fileName) glWindow->saveImage(fileName);
  std::chrono::duration<float> took = std::chrono::steady_clock::now() - start;
  if (reportDrawTime) std::cout << "Draw took " << took.count() << "\n" << std::flush;
  reportWin32Error();
}

void scene::drawScene(bool swap, const char* fileName, bool fit) {
  if (fit) {
    int width = 0, height = 0;
    pictureSize(*this, width, height);
    resizing = true;
    if (application) application->fitToPicture(width, height);
    resizing = false;
  }
  if (currentShape) {
    drawingStacksKept kept;
    currentShape->unprepare();
    currentShape->prepare();
  }
  if (glWindow) glWindow->useWindow();
  drawFrame(swap, fileName);
}

bool scene::renderToFile(const char* fileName) {
  if (!glWindow) return false;
  int width = 0, height = 0;
  pictureSize(*this, width, height);
  if (!glWindow->createPBuffer(0, width, height, false)) return false;
  drawFrame(false, fileName);
  return true;
}

int scene::renderPicture(const char* fileName) {
  if (!glWindow) return 0;
  int width = 0, height = 0;
  pictureSize(*this, width, height);
  if (!glWindow->beginPicture(width, height)) return 0;
  // The frame shown before this one has said how long drawing took.
  bool reportTime = reportDrawTime;
  reportDrawTime = false;
  drawFrame(false, "");
  reportDrawTime = reportTime;
  return glWindow->endPicture(fileName);
}

void scene::renderView(const renderViewParams& params) {
  drawingStacksKept kept;
  reportWin32Error();
  shape* drawn = params.drawn;
  if (drawn) {
    if (params.prepareDrawn) {
      drawn->unprepare();
      drawn->prepare();
    }
  } else {
    drawn = currentShape;
  }
  if (!glWindow) return;
  if (!drawn || resizing) {
    glWindow->clear();
    glWindow->flush();
    return;
  }
  // Without its pBuffer the picture would go into another target (the window, or another
  // slot's picture and transformation): nothing is drawn.
  if (params.target >= 0 && !glWindow->createPBuffer(params.target, params.width, params.height, params.depthTexture))
    return;

  glWindow->makeCurrent();
  float viewAspect = static_cast<float>(params.width) / static_cast<float>(params.height);
  glViewport(0, 0, params.width, params.height);
  glClearColor(background[0], background[1], background[2], background[3]);
  glWindow->clear();
  matrix projection = perspective(params.fov, viewAspect, params.nearDistance, params.farDistance);
  setUpCamera(*this, projection, lookAt(params.camera, params.interest, params.up));
  if (params.target >= 0) glWindow->setPBufferMatrix(projectionViewMatrix);
  setUpLights(*this, false);
  reportWin32Error();

  setCurrentScene(this);
  drawn->draw();
  reportWin32Error();
}

void scene::renderDepthMap(int slot, int width, int height) {
  renderViewParams params;
  params.drawn = nullptr;
  params.target = slot;
  params.width = width;
  params.height = height;
  params.camera = camera;
  params.interest = interest;
  params.up = up;
  params.fov = fov;
  params.nearDistance = nearDistance;
  params.farDistance = farDistance;
  params.depthTexture = true;
  renderView(params);
}

void scene::loadShaderFunctions() {
  vertexFunctions = readWholeFile("ShaderFunctions.vert");
  if (!vertexFunctions)
    std::cout << "Unable to open file with global vertex shader functions: ShaderFunctions.vert\n" << std::flush;
  fragmentFunctions = readWholeFile("ShaderFunctions.frag");
  if (!fragmentFunctions)
    std::cout << "Unable to open file with global fragment shader functions: ShaderFunctions.frag\n" << std::flush;
}

void scene::saveDepthImage(const char* fileName) {
  if (glWindow) glWindow->saveDepthImage(fileName);
}
