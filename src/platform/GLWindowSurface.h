#pragma once

#include <memory>

#include "platform/WindowTypes.h"

// The part of a window that OpenGL draws into: a child window with the visual of a
// GL format, covering the client area of its parent. It selects no input, so mouse
// and key events go to the parent window as if the surface were not there.

namespace platform {

class GLFormat;

class GLWindowSurface {
 public:
  GLWindowSurface();
  ~GLWindowSurface();
  GLWindowSurface(const GLWindowSurface&) = delete;
  GLWindowSurface& operator=(const GLWindowSurface&) = delete;

  // Creates the surface inside the native window `parent`, at the parent's current
  // client size, and shows it. False (with the failure recorded, platform/LayerError.h)
  // when the window system refuses.
  bool create(unsigned long parent, const GLFormat& format);
  // The same inside the client area of a window of the window system
  // (platform/WindowSystem.h). Uncovering the surface makes that window repaint the
  // uncovered part of its client area (WM_PAINT, after WM_ERASEBKGND).
  bool createIn(WindowHandle owner, const GLFormat& format);
  bool exists() const;

  // Follows a new client size of the parent. The back buffer is shown once on the way,
  // so that the driver takes up the new size before the next frame is drawn.
  void resize(int width, int height);
  int width() const;
  int height() const;

  // Shows the back buffer.
  void swapBuffers();

  // The native window of the surface (0 before create).
  unsigned long nativeWindow() const;

  struct State;
  const State& state() const { return *impl; }

 private:
  std::unique_ptr<State> impl;
};

}  // namespace platform
