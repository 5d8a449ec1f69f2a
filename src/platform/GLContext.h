#pragma once

#include <memory>

// An OpenGL rendering context, made current on a window surface or an off-screen buffer.

namespace platform {

class GLFormat;
class GLWindowSurface;
class GLPbuffer;

// Which buffer of an off-screen buffer to take as a texture.
enum class PbufferBuffer { Colour, Depth };

class GLContext {
 public:
  GLContext();
  ~GLContext();  // releases the context first when it is current
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  // Creates a context for drawables of `format`. With shareWith, both contexts share
  // textures, display lists and buffer objects. False, with the failure recorded
  // (platform/LayerError.h), when the driver refuses.
  bool create(const GLFormat& format, const GLContext* shareWith = nullptr);
  bool exists() const;

  // Makes this context current on the surface or buffer; does nothing when it already
  // is. A failure is recorded and returns false.
  bool makeCurrent(const GLWindowSurface& surface);
  bool makeCurrent(const GLPbuffer& buffer);

  // Gives a texture the picture of an off-screen buffer that this context draws into:
  // the buffer's colour (as RGBA) or depth (as a 24-bit depth texture) is copied into
  // the texture object bound to `target` in the calling thread's current context, which
  // must share textures with this one. `target` is GL_TEXTURE_2D, or
  // GL_TEXTURE_CUBE_MAP to give the same square picture to all six faces. The current
  // context, its drawables and its bindings are the same afterwards. False when no
  // texture object is bound there, or a cube map is asked of a buffer that is not square.
  bool copyToTexture(const GLPbuffer& buffer, PbufferBuffer which, unsigned target);

  // True when this context is the current one (on whatever drawable).
  bool isCurrent() const;

  // Leaves the thread without a current context.
  static void releaseCurrent();

  // How many times a context was actually switched (made current or released) so far.
  static unsigned long switchCount();

  struct State;

 private:
  std::unique_ptr<State> impl;
};

}  // namespace platform
