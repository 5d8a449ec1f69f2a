#pragma once

#include <cstdio>

#include "app/Application.h"
#include "platform/WindowSystem.h"
#include "quietly.h"
#include "render/OpenGLWin.h"
#include "render/scene.h"

// Whether there is an X display to draw with; says so when there is none. Ask before
// making a benchWindow: the application needs the display from its construction on.
inline bool displayAvailableFor(const char* program) {
  if (platform::windowSystemAvailable()) return true;
  std::fprintf(stderr, "%s needs an X display (run it under scripts/with-display.sh)\n", program);
  return false;
}

// A side x side drawing window that is never shown, with its OpenGL context, and a scene
// attached to it: what the benchmarks that time frames draw with.
struct benchWindow {
  explicit benchWindow(int side) {
    quietly([&] {
      window.create(0, 0, side, side, false);
      window.initialize();
      theScene.attach(&application, &window);
    });
  }

  OpenGLWin window;
  Application application;
  scene theScene;
};
