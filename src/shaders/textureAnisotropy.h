#pragma once

#include <GL/glew.h>

// How much anisotropic filtering a texture gets (GL_TEXTURE_MAX_ANISOTROPY_EXT): how
// many samples a lookup may take along the slant of a surface seen at a grazing angle.
//
// A graphics card filters that way almost for free, so there a texture gets the largest
// level the driver offers. A software renderer pays for anisotropic filtering at every
// pixel, and at every sample of a multisampled picture: on llvmpipe any level above 1
// makes a textured picture some fifty times slower, whatever the level (2 costs what 16
// costs). Its default is therefore softwareCap, plain filtering.
//
// The user may choose the level: on the command line (--anisotropy, which wins) or in
// the scene file (the top-level word "anisotropy", forgotten when another file is
// opened). A level is at least 1 (1 is plain filtering); one above the driver's largest
// is taken as the largest.
class textureAnisotropy {
 public:
  // The default on a software renderer, from the cost of each level measured with the
  // textured examples (bench/bench_texturedFrame.cpp).
  static constexpr float softwareCap = 1;

  // The level chosen on the command line; 0 for none.
  static void setChosen(float level);
  static float chosen();
  // The level the scene file asks for; 0 for none.
  static void setSceneLevel(float level);
  static float sceneLevel();

  // The level a texture gets in the current context: the chosen one, else the scene's,
  // else the default for the renderer, never above the driver's largest. 1 where the
  // driver has no anisotropic filtering.
  static float level();
  // Sets that level on the texture bound to target on the active unit (nothing where
  // the driver has no anisotropic filtering).
  static void apply(GLenum target);

  // Whether a GL_RENDERER string names a renderer that runs on the processor.
  static bool softwareRenderer(const char* rendererName);
};
