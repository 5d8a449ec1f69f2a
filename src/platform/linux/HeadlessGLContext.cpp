/*
 * Provides a GL context that draws into a pbuffer, so no window is needed. Creation picks a
 * configuration, makes the pbuffer and the context, makes them current and then starts GLEW, which
 * relies on that context. The object owns both and gives them back when destroyed.
 */
#include "platform/HeadlessGLContext.h"

#include <GL/glew.h>
#include <GL/glx.h>

#include "platform/linux/X11Display.h"

namespace platform {

struct HeadlessGLContext::State {
  Display* display = nullptr;
  GLXPbuffer pbuffer = 0;
  GLXContext context = nullptr;
  int width = 0;
  int height = 0;
};

HeadlessGLContext::HeadlessGLContext() : state(std::make_unique<State>()) {}

HeadlessGLContext::~HeadlessGLContext() {
  if (!state->display) return;
  // Unbinds the context first, since GLX delays destroying one that is still current.
  if (glXGetCurrentContext() == state->context) glXMakeContextCurrent(state->display, 0, 0, nullptr);
  if (state->context) glXDestroyContext(state->display, state->context);
  if (state->pbuffer) glXDestroyPbuffer(state->display, state->pbuffer);
}

bool HeadlessGLContext::create(int width, int height) {
  Display* display = x11Display();
  if (!display) return false;
  const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                            GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 0,
                            GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 8, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
  if (!configs || count == 0) return false;
  GLXFBConfig config = configs[0];
  // Only the list is freed; the configuration copied from it stays usable.
  XFree(configs);
  const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
  GLXPbuffer pbuffer = glXCreatePbuffer(display, config, pbufferAttributes);
  if (!pbuffer) return false;
  GLXContext context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
  if (!context) {
    glXDestroyPbuffer(display, pbuffer);
    return false;
  }
  // The state is filled once both handles exist. A failure before this leaves the object empty;
  // one after it leaves the cleanup to the destructor.
  state->display = display;
  state->pbuffer = pbuffer;
  state->context = context;
  state->width = width;
  state->height = height;
  if (!makeCurrent()) return false;
  glewExperimental = GL_TRUE;
  return glewInit() == GLEW_OK;
}

bool HeadlessGLContext::makeCurrent() {
  if (!state->display) return false;
  return glXMakeContextCurrent(state->display, state->pbuffer, state->pbuffer, state->context);
}

int HeadlessGLContext::width() const { return state->width; }
int HeadlessGLContext::height() const { return state->height; }

}  // namespace platform
