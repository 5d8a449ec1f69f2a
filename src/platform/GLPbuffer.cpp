#include "platform/GLPbuffer.h"

#include "platform/GLXState.h"
#include "platform/LayerError.h"
#include "platform/X11ErrorTrap.h"

namespace platform {

GLPbuffer::GLPbuffer() : impl(std::make_unique<State>()) {}

GLPbuffer::~GLPbuffer() {
  State& s = *impl;
  if (!s.pbuffer) return;
  if (glXGetCurrentDrawable() == s.pbuffer || glXGetCurrentReadDrawable() == s.pbuffer) GLContext::releaseCurrent();
  glXDestroyPbuffer(s.display, s.pbuffer);
}

bool GLPbuffer::create(const GLFormat& format, int width, int height) {
  const GLFormat::State& f = format.state();
  Display* display = glDisplay();
  if (!display || impl->pbuffer || !f.config || width < 1 || height < 1) return false;
  const int attributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, GLX_PRESERVED_CONTENTS, True,
                            GLX_LARGEST_PBUFFER, False, None};
  X11ErrorTrap trap(display);
  GLXPbuffer pbuffer = glXCreatePbuffer(display, f.config, attributes);
  if (trap.failed() || !pbuffer) {
    if (!pbuffer) noteLayerError(-1, "glXCreatePbuffer failed");
    else glXDestroyPbuffer(display, pbuffer);
    return false;
  }
  State& s = *impl;
  s.display = display;
  s.pbuffer = pbuffer;
  unsigned value = 0;
  glXQueryDrawable(display, pbuffer, GLX_WIDTH, &value);
  s.width = static_cast<int>(value);
  glXQueryDrawable(display, pbuffer, GLX_HEIGHT, &value);
  s.height = static_cast<int>(value);
  return true;
}

int GLPbuffer::width() const { return impl->width; }
int GLPbuffer::height() const { return impl->height; }

}  // namespace platform
