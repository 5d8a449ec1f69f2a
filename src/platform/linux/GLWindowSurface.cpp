/*
 * Puts a GL drawing area into an existing X window as a child window with the format's own visual.
 * Creation builds a colormap, the child window and, for formats with a configuration, a GLX window
 * on top of it; the destructor takes them down in the reverse order. Drawing and swapping go to
 * the GLX window if there is one, else to the X window itself. A surface made for an owner window
 * is also listed with the window system, so that its exposures can be traced to the owner.
 */
#include "platform/GLWindowSurface.h"

#include "platform/linux/GLXState.h"
#include "platform/linux/WindowSystemInternal.h"
#include "platform/linux/X11ErrorTrap.h"

namespace platform {

GLWindowSurface::GLWindowSurface() : impl(std::make_unique<State>()) {}

GLWindowSurface::~GLWindowSurface() {
  State& s = *impl;
  if (!s.display) return;
  // The entry is keyed by the window id, so it must go when the window does.
  if (s.exposesOwner) detail::S().exposedFor.erase(s.window);
  if (s.glxWindow) {
    if (glXGetCurrentDrawable() == s.glxWindow) GLContext::releaseCurrent();
    glXDestroyWindow(s.display, s.glxWindow);
  } else if (s.window && glXGetCurrentDrawable() == s.window) {
    GLContext::releaseCurrent();
  }
  if (s.window) XDestroyWindow(s.display, s.window);
  if (s.colormap) XFreeColormap(s.display, s.colormap);
  XFlush(s.display);
}

// The surface covers the parent at its present size; later changes reach it only through resize().
// On failure the state is reset, so creating can be tried again.
bool GLWindowSurface::create(unsigned long parent, const GLFormat& format) {
  const GLFormat::State& f = format.state();
  Display* display = glDisplay();
  if (!display || impl->display || !f.visual) return false;
  X11ErrorTrap trap(display);
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 1, height = 1, border = 0, depth = 0;
  if (!XGetGeometry(display, parent, &root, &x, &y, &width, &height, &border, &depth) || trap.failed()) return false;
  State& s = *impl;
  s.display = display;
  s.width = static_cast<int>(width);
  s.height = static_cast<int>(height);
  // X refuses a window whose visual differs from its parent's unless it has a colormap for that
  // visual and, where the depth differs too, a border pixel of its own. Both are therefore set.
  s.colormap = XCreateColormap(display, root, f.visual->visual, AllocNone);
  XSetWindowAttributes attributes = {};
  attributes.colormap = s.colormap;
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;  // exposing the surface must not wipe the GL picture
  attributes.event_mask = NoEventMask;
  s.window = XCreateWindow(display, parent, 0, 0, width, height, 0, f.visual->depth, InputOutput, f.visual->visual,
                           CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
  if (trap.failed()) {
    // The window id may be taken but the window never made; forget both.
    if (s.colormap) XFreeColormap(display, s.colormap);
    *impl = State();
    return false;
  }
  if (f.config) s.glxWindow = glXCreateWindow(display, f.config, s.window, nullptr);
  XMapWindow(display, s.window);
  if (trap.failed() || (f.config && !s.glxWindow)) {
    // The GLX window refers to the X window, so it is destroyed first.
    if (s.glxWindow) glXDestroyWindow(display, s.glxWindow);
    XDestroyWindow(display, s.window);
    XFreeColormap(display, s.colormap);
    *impl = State();
    return false;
  }
  return true;
}

bool GLWindowSurface::createIn(WindowHandle owner, const GLFormat& format) {
  detail::State* system = detail::state();
  detail::WindowRecord* record = detail::findWindow(owner);
  // The surface is listed only after it has been created, so a failure leaves no entry behind.
  if (!system || !record || !create(record->client, format)) return false;
  State& s = *impl;
  // Exposures only: input still goes through to the owner's client window.
  XSelectInput(s.display, s.window, ExposureMask);
  system->exposedFor[s.window] = owner;
  s.exposesOwner = true;
  return true;
}

bool GLWindowSurface::exists() const { return impl->window != 0; }

void GLWindowSurface::resize(int width, int height) {
  State& s = *impl;
  if (!s.window) return;
  // X rejects windows of size 0, so a request for 0 x 300 becomes 1 x 300.
  s.width = width < 1 ? 1 : width;
  s.height = height < 1 ? 1 : height;
  XResizeWindow(s.display, s.window, static_cast<unsigned>(s.width), static_cast<unsigned>(s.height));
  // Waits until the server has carried out the resize, so the swap below already meets the new
  // size.
  XSync(s.display, False);
  // Software drivers look at the window's size again only when buffers are swapped, so
  // show the back buffer (the last picture) once: the next frame is then drawn at the new size.
  glXSwapBuffers(s.display, s.drawable());
}

int GLWindowSurface::width() const { return impl->width; }
int GLWindowSurface::height() const { return impl->height; }

void GLWindowSurface::swapBuffers() {
  if (impl->window) glXSwapBuffers(impl->display, impl->drawable());
}

unsigned long GLWindowSurface::nativeWindow() const { return impl->window; }

}  // namespace platform
