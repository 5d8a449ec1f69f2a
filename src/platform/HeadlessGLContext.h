#pragma once

#include <memory>

// An OpenGL context that draws into an off-screen buffer of its own, for tests and
// batch rendering where no window is wanted. It needs an X display (Xvfb will do).

namespace platform {

class HeadlessGLContext {
 public:
  HeadlessGLContext();
  ~HeadlessGLContext();
  HeadlessGLContext(const HeadlessGLContext&) = delete;
  HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

  // Creates a compatibility-profile context with RGBA 8-8-8-8, 24-bit depth and 8-bit
  // stencil on a pbuffer of the given size, makes it current and starts GLEW.
  // Returns false when there is no display or no suitable configuration.
  bool create(int width, int height);
  bool makeCurrent();
  int width() const;
  int height() const;

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace platform
