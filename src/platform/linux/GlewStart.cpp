/*
 * Loads the GL entry points through GLEW, which needs a current context to do so. A throwaway
 * window and context are made for the purpose, on the best visual to be had, and are gone again
 * when the function returns. The status is GLEW's own, or its missing-display code when there is
 * no X display.
 */
#include "platform/GlewStart.h"

#include <GL/glew.h>
#include <GL/glx.h>

#include <initializer_list>

#include "platform/linux/X11ErrorTrap.h"

namespace platform {

namespace {

// Nearest visual to the wanted one: the full request first, then fewer demands.
XVisualInfo* nearestVisual(Display* display, int screen, int colourDepth) {
  int bits = colourDepth >= 24 ? 8 : colourDepth / 3;
  int full[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, bits, GLX_GREEN_SIZE, bits, GLX_BLUE_SIZE, bits,
                GLX_DEPTH_SIZE, 32, GLX_STENCIL_SIZE, 1, None};
  int withDepth[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 16, None};
  int plain[] = {GLX_RGBA, GLX_DOUBLEBUFFER, None};
  int single[] = {GLX_RGBA, None};
  // Each list asks for less than the one before: first colour bits and stencil go, then depth, and
  // last double buffering.
  for (int* attributes : {full, withDepth, plain, single}) {
    if (XVisualInfo* visual = glXChooseVisual(display, screen, attributes)) return visual;
  }
  return nullptr;
}

}  // namespace

unsigned startGlew(int colourDepth) {
  Display* display = glDisplay();
  if (!display) return GLEW_ERROR_NO_GLX_DISPLAY;
  int screen = DefaultScreen(display);
  Window window = 0;
  Colormap colormap = 0;
  GLXContext context = nullptr;
  X11ErrorTrap trap(display);
  if (XVisualInfo* visual = nearestVisual(display, screen, colourDepth)) {
    Window root = RootWindow(display, screen);
    colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    XSetWindowAttributes attributes = {};
    attributes.colormap = colormap;
    attributes.border_pixel = 0;
    // The window is never mapped, so nothing appears on the screen.
    window = XCreateWindow(display, root, 0, 0, 100, 100, 0, visual->depth, InputOutput, visual->visual,
                           CWColormap | CWBorderPixel, &attributes);
    context = glXCreateContext(display, visual, nullptr, True);
    XFree(visual);
    if (context) glXMakeCurrent(display, window, context);
  }
  // Without a current context GLEW finds no GL version and says so.
  glewExperimental = GL_TRUE;
  GLenum status = glewInit();
  if (context) {
    // The context is released before it is destroyed, and the window it was bound to goes last.
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
  }
  if (window) XDestroyWindow(display, window);
  if (colormap) XFreeColormap(display, colormap);
  trap.failed();  // errors of the temporary window stay recorded for the next report
  return status;
}

}  // namespace platform
