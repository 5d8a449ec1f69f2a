/*
 * Settles one anisotropy level from two file-wide settings, the renderer and the driver's limit;
 * level asks OpenGL on each call, so it and apply need a current context.
 */
#include "shaders/textureAnisotropy.h"

#include <cstring>
#include <initializer_list>

namespace {

float chosenLevel = 0;
float sceneFileLevel = 0;

}  // namespace

void textureAnisotropy::setChosen(float level) { chosenLevel = level; }

float textureAnisotropy::chosen() { return chosenLevel; }

void textureAnisotropy::setSceneLevel(float level) { sceneFileLevel = level; }

float textureAnisotropy::sceneLevel() { return sceneFileLevel; }

bool textureAnisotropy::softwareRenderer(const char* rendererName) {
  if (!rendererName) return false;
  for (const char* name : {"llvmpipe", "softpipe", "swrast"})
    if (std::strstr(rendererName, name)) return true;
  return false;
}

float textureAnisotropy::level() {
  if (!GLEW_EXT_texture_filter_anisotropic && !GLEW_ARB_texture_filter_anisotropic) return 1;
  GLfloat largest = 1;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
  // Negated so that NaN, too, falls back to 1.
  if (!(largest >= 1)) largest = 1;
  // With 4 chosen and 8 in the scene file, 4 is wanted; with 0 chosen it is 8, before the driver's
  // limit applies.
  float wanted = chosenLevel > 0 ? chosenLevel : sceneFileLevel;
  if (!(wanted > 0)) {
    wanted = largest;
    if (softwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) && wanted > softwareCap)
      wanted = softwareCap;
  }
  // Raises a fraction such as 0.5 to plain filtering.
  if (wanted < 1) wanted = 1;
  return wanted < largest ? wanted : largest;
}

void textureAnisotropy::apply(GLenum target) {
  if (!GLEW_EXT_texture_filter_anisotropic && !GLEW_ARB_texture_filter_anisotropic) return;
  glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, level());
}
