#pragma once

#include <memory>

// An off-screen buffer that OpenGL draws into instead of a window.

namespace platform {

class GLFormat;

class GLPbuffer {
 public:
  GLPbuffer();
  ~GLPbuffer();
  GLPbuffer(const GLPbuffer&) = delete;
  GLPbuffer& operator=(const GLPbuffer&) = delete;

  // Creates a buffer of the given size (its contents preserved between uses). False,
  // with the failure recorded, when the driver refuses or the size exceeds the largest
  // buffer the format allows.
  bool create(const GLFormat& format, int width, int height);

  // The largest buffer the format allows: width, height and number of pixels, each 0
  // where the driver states no limit.
  static void largest(const GLFormat& format, int& maxWidth, int& maxHeight, long long& maxPixels);

  // The size the driver actually made.
  int width() const;
  int height() const;

  struct State;
  const State& state() const { return *impl; }

 private:
  std::unique_ptr<State> impl;
};

}  // namespace platform
