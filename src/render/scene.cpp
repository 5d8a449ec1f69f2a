#include "render/scene.h"

#include <cstring>
#include <filesystem>

#include "language/sceneFileReports.h"
#include "render/OpenGLWin.h"
#include "render/sceneOffscreenContext.h"
#include "render/sceneShadingContext.h"
#include "shaders/textureAnisotropy.h"
#include "shapes/shapeRegistry.h"

scene::scene() {
  installSceneShadingContext();
  installSceneOffscreenContext();
  resetDefaults();
  depth = -1;
  glWindow = nullptr;
  loadShaderFunctions();
}

void scene::attach(sceneHost* theApplication, OpenGLWin* theWindow) {
  sceneFileName[0] = '\0';
  resetDefaults();
  depth = -1;
  application = theApplication;
  glWindow = theWindow;
  drawFrame(true, "");  // with no shape to show, a frame only clears the window
}

void scene::resetDefaults() {
  currentShape = nullptr;
  camera = vector4(0, 0, 5, 1);
  interest = vector4(0, 0, 0, 1);
  up = vector4(0, 1, 0, 0);
  viewGiven = false;
  window[0] = window[1] = -1;
  window[2] = window[3] = 1;
  windowGiven = false;
  fov = 20;
  fovGiven = false;
  aspect = 1;
  nearDistance = 5;
  farDistance = 1000000;
  resolution = 400;
  lights[0].setDefaults();
  lightCount = 0;
  ambient[0] = ambient[1] = ambient[2] = 0.5f;
  ambient[3] = 1;
  background[0] = background[1] = background[2] = 0;
  background[3] = 1;
  resizing = false;
  textureAnisotropy::setSceneLevel(0);
}

bool scene::openReader(tokenReader& reader, const char* name) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error)) {
    reader.close();
    return false;
  }
  return reader.open(name);
}

void scene::openFile(const char* name) {
  // The dropped scene's textures are deleted with its shapes, from the window's context,
  // and the off-screen buffers it drew into go after them: every slot is free again, so
  // reloading a file with shadow maps takes the same slots each time.
  if (glWindow) glWindow->useWindow();
  deleteAllShapes();
  if (glWindow) glWindow->releaseAllPBuffers();
  resetDefaults();
  for (tokenReader& reader : readers) reader.close();
  depth = -1;
  std::strncpy(sceneFileName, name, tokenReader::maxFileName);
  sceneFileName[tokenReader::maxFileName] = '\0';
  outputPath.reset(name);
  picturesNotMade = 0;
  if (!openReader(readers[0], name)) fatalError("Couldn't open file '%s'\n", name);
  depth = 0;
  lightCount = 0;
  nextScene();
}
