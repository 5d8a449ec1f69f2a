#pragma once

// Internal to the platform layer: what the opaque GL classes hold.

#include <GL/glew.h>
#include <GL/glx.h>

#include "platform/GLContext.h"
#include "platform/GLFormat.h"
#include "platform/GLPbuffer.h"
#include "platform/GLWindowSurface.h"

namespace platform {

struct GLFormat::State {
  Display* display = nullptr;
  int screen = 0;
  GLXFBConfig config = nullptr;   // null for a format from the older visual interface
  XVisualInfo* visual = nullptr;  // owned; freed with XFree
  ~State() {
    if (visual) XFree(visual);
  }
};

struct GLWindowSurface::State {
  Display* display = nullptr;
  Window window = 0;
  GLXWindow glxWindow = 0;  // 0 when the format came from the older visual interface
  Colormap colormap = 0;
  int width = 0;
  int height = 0;
  bool exposesOwner = false;  // made by createIn: listed with the window system
  GLXDrawable drawable() const { return glxWindow ? glxWindow : window; }
};

struct GLPbuffer::State {
  Display* display = nullptr;
  GLXPbuffer pbuffer = 0;
  int width = 0;
  int height = 0;
};

struct GLContext::State {
  Display* display = nullptr;
  GLXContext context = nullptr;
  bool fromConfig = false;  // made from a framebuffer configuration (GLX 1.3)
};

}  // namespace platform
