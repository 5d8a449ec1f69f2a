#pragma once

#include <memory>

// Framebuffer configurations for OpenGL drawing: which colour, depth, stencil and
// multisample buffers a window or an off-screen buffer gets.

namespace platform {

// Bits per pixel of the screen's default visual; 0 when there is no display.
int screenColourDepth();

// True when the display's GLX offers framebuffer configurations (GLX 1.3 or later),
// which multisampled windows and off-screen buffers need.
bool hasFramebufferConfigs();

class GLFormat {
 public:
  // A double-buffered RGBA window configuration with at least colourDepth / 3 bits per
  // colour, 8 alpha bits, 24 depth bits and 8 stencil bits (outline drawing needs them). With sampleBuffers 1 it has `samples`
  // samples per pixel (exactly that many when the driver offers it). Null when the
  // driver has no such configuration (or there is no display).
  static std::unique_ptr<GLFormat> forWindow(int colourDepth, int sampleBuffers, int samples);

  // The same through the older visual interface, without multisampling, for displays
  // without framebuffer configurations: RGBA, double-buffered, 24 depth bits, a stencil bit.
  static std::unique_ptr<GLFormat> legacyForWindow(int colourDepth);

  // A configuration for off-screen buffers: 8 bits per colour, no alpha (some servers
  // cannot show off-screen buffers with alpha), 24 depth bits, 8 stencil bits, no
  // multisampling.
  static std::unique_ptr<GLFormat> forPbuffer();

  ~GLFormat();
  GLFormat(const GLFormat&) = delete;
  GLFormat& operator=(const GLFormat&) = delete;

  int samples() const;      // samples per pixel, 0 without multisampling
  int depthBits() const;
  int alphaBits() const;

  struct State;
  const State& state() const { return *impl; }

 private:
  explicit GLFormat(std::unique_ptr<State> state);
  std::unique_ptr<State> impl;
};

}  // namespace platform
