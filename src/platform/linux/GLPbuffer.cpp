/*
 * Creates off-screen GL buffers and reports how large they may be. Creation first compares the
 * wanted size with the configuration's limits, then asks the server under an error trap, and fills
 * the state only on success. The format must therefore come from a framebuffer configuration, and
 * an object holds one buffer for its whole life.
 */
#include "platform/GLPbuffer.h"

#include <string>

#include "platform/LayerError.h"
#include "platform/linux/GLXState.h"
#include "platform/linux/X11ErrorTrap.h"

namespace platform {

GLPbuffer::GLPbuffer() : impl(std::make_unique<State>()) {}

GLPbuffer::~GLPbuffer() {
  State& s = *impl;
  if (!s.pbuffer) return;
  // The buffer may be current for drawing or for reading; either use is given up before it is
  // destroyed.
  if (glXGetCurrentDrawable() == s.pbuffer || glXGetCurrentReadDrawable() == s.pbuffer) GLContext::releaseCurrent();
  glXDestroyPbuffer(s.display, s.pbuffer);
}

bool GLPbuffer::create(const GLFormat& format, int width, int height) {
  const GLFormat::State& f = format.state();
  Display* display = glDisplay();
  if (!display || impl->pbuffer || !f.config || width < 1 || height < 1) return false;
  // Larger buffers than the configuration allows are refused before the server is asked:
  // some servers make them anyway, at whatever memory it takes, and draw into them wrongly.
  int maxWidth = 0, maxHeight = 0;
  long long maxPixels = 0;
  largest(format, maxWidth, maxHeight, maxPixels);
  // A limit of 0 means none is known and is not checked. The product is taken in 64 bits, because
  // 65536 x 65536 = 4294967296 would overflow an int.
  if ((maxWidth > 0 && width > maxWidth) || (maxHeight > 0 && height > maxHeight) ||
      (maxPixels > 0 && static_cast<long long>(width) * height > maxPixels)) {
    noteLayerError(-1, "pbuffer of " + std::to_string(width) + " x " + std::to_string(height) +
                           " is larger than the driver's largest, " + std::to_string(maxWidth) + " x " +
                           std::to_string(maxHeight));
    return false;
  }
  // With GLX_LARGEST_PBUFFER off, a buffer that does not fit fails instead of coming back smaller.
  // Preserved contents keep the picture when the driver runs short of memory.
  const int attributes[] = {GLX_PBUFFER_WIDTH,
                            width,
                            GLX_PBUFFER_HEIGHT,
                            height,
                            GLX_PRESERVED_CONTENTS,
                            True,
                            GLX_LARGEST_PBUFFER,
                            False,
                            None};
  X11ErrorTrap trap(display);
  GLXPbuffer pbuffer = glXCreatePbuffer(display, f.config, attributes);
  if (trap.failed() || !pbuffer) {
    if (!pbuffer)
      noteLayerError(-1, "glXCreatePbuffer failed");
    else
      glXDestroyPbuffer(display, pbuffer);
    return false;
  }
  State& s = *impl;
  s.display = display;
  s.pbuffer = pbuffer;
  unsigned value = 0;
  // The size kept is the one the drawable reports; GLContext::copyToTexture copies that area.
  glXQueryDrawable(display, pbuffer, GLX_WIDTH, &value);
  s.width = static_cast<int>(value);
  glXQueryDrawable(display, pbuffer, GLX_HEIGHT, &value);
  s.height = static_cast<int>(value);
  return true;
}

// All three results are 0 when there is no display or the format has no configuration.
void GLPbuffer::largest(const GLFormat& format, int& maxWidth, int& maxHeight, long long& maxPixels) {
  maxWidth = maxHeight = 0;
  maxPixels = 0;
  const GLFormat::State& f = format.state();
  Display* display = glDisplay();
  if (!display || !f.config) return;
  int pixels = 0;
  glXGetFBConfigAttrib(display, f.config, GLX_MAX_PBUFFER_WIDTH, &maxWidth);
  glXGetFBConfigAttrib(display, f.config, GLX_MAX_PBUFFER_HEIGHT, &maxHeight);
  glXGetFBConfigAttrib(display, f.config, GLX_MAX_PBUFFER_PIXELS, &pixels);
  maxPixels = pixels > 0 ? pixels : 0;
}

int GLPbuffer::width() const { return impl->width; }
int GLPbuffer::height() const { return impl->height; }

}  // namespace platform
