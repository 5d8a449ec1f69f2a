/*
 * Chooses the pixel formats that windows, pbuffers and contexts are made from. The newer route
 * asks GLX for framebuffer configurations and narrows the answer by exact values; the older one
 * asks for a visual only. Either way the result is a State holding the display, the screen and
 * what was found, and a null config marks the older kind. The query methods look at that mark to
 * decide which GLX call can answer them.
 */
#include "platform/GLFormat.h"

#include <vector>

#include "platform/linux/GLXState.h"
#include "platform/linux/X11ErrorTrap.h"

namespace platform {

namespace {

// Gives 0 when the query fails, since the value is set beforehand.
int attribute(Display* display, GLXFBConfig config, int name) {
  int value = 0;
  glXGetFBConfigAttrib(display, config, name, &value);
  return value;
}

// Bits per colour channel: depths 24 and 32 give 8, depth 16 gives 16 / 3 = 5.
int colourBitsFor(int colourDepth) { return colourDepth >= 24 ? 8 : colourDepth / 3; }

// Picks among the configurations GLX found (sorted best first) the first one that has
// exactly the wanted values for `exact`; the first one found when none has.
GLXFBConfig choose(Display* display, int screen, const std::vector<int>& attributes,
                   const std::vector<std::pair<int, int>>& exact, bool defaultDepthVisual) {
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes.data(), &count);
  if (!configs) return nullptr;
  // The fallback when no configuration passes the tests below, so a caller may get values other
  // than its exact ones.
  GLXFBConfig chosen = count > 0 ? configs[0] : nullptr;
  for (int i = 0; i < count; ++i) {
    bool matches = true;
    // GLX treats sizes such as alpha or samples as minimums, so a request for 0 alpha bits can
    // also return configurations with 8; comparing for equality filters those out.
    for (auto [name, value] : exact) matches = matches && attribute(display, configs[i], name) == value;
    if (matches && defaultDepthVisual) {
      // A visual deeper than the screen's carries alpha into the window system, where a
      // compositor would show the GL clear colour's alpha 0 as a transparent window.
      XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i]);
      // A configuration without a visual is passed over too.
      matches = visual && visual->depth == DefaultDepth(display, screen);
      if (visual) XFree(visual);
    }
    if (matches) {
      chosen = configs[i];
      break;
    }
  }
  // Frees only the array; the chosen configuration handle stays valid.
  XFree(configs);
  return chosen;
}

}  // namespace

int screenColourDepth() {
  Display* display = glDisplay();
  return display ? DefaultDepth(display, DefaultScreen(display)) : 0;
}

// Framebuffer configurations and pbuffers came into GLX with version 1.3, so 1.2 gives false and
// 1.4 true.
bool hasFramebufferConfigs() {
  Display* display = glDisplay();
  int major = 0, minor = 0;
  if (!display || !glXQueryVersion(display, &major, &minor)) return false;
  return major > 1 || (major == 1 && minor >= 3);
}

GLFormat::GLFormat(std::unique_ptr<State> state) : impl(std::move(state)) {}
GLFormat::~GLFormat() = default;

// Null when there is no display, no configuration meets the minimums, or the chosen one has no
// visual, which an X window cannot do without. The sample count is a preference: if no
// configuration has exactly that count on a visual of the screen's depth, the best one found is
// used.
std::unique_ptr<GLFormat> GLFormat::forWindow(int colourDepth, int sampleBuffers, int samples) {
  Display* display = glDisplay();
  if (!display) return nullptr;
  int screen = DefaultScreen(display);
  int bits = colourBitsFor(colourDepth);
  std::vector<int> attributes = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                                 GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, bits,
                                 GLX_GREEN_SIZE, bits, GLX_BLUE_SIZE, bits,
                                 GLX_ALPHA_SIZE, 8, GLX_DEPTH_SIZE, 24,
                                 GLX_STENCIL_SIZE, 8, GLX_DOUBLEBUFFER, True,
                                 GLX_SAMPLE_BUFFERS, sampleBuffers, GLX_SAMPLES, samples,
                                 None};
  X11ErrorTrap trap(display);
  GLXFBConfig config =
      choose(display, screen, attributes, {{GLX_SAMPLE_BUFFERS, sampleBuffers}, {GLX_SAMPLES, samples}}, true);
  if (trap.failed() || !config) return nullptr;
  auto state = std::make_unique<State>();
  state->display = display;
  state->screen = screen;
  state->config = config;
  state->visual = glXGetVisualFromFBConfig(display, config);
  if (!state->visual) return nullptr;
  return std::unique_ptr<GLFormat>(new GLFormat(std::move(state)));
}

// Leaves config null, so samples() reports 0 for such a format and GLPbuffer::create refuses it.
std::unique_ptr<GLFormat> GLFormat::legacyForWindow(int colourDepth) {
  Display* display = glDisplay();
  if (!display) return nullptr;
  int screen = DefaultScreen(display);
  int bits = colourBitsFor(colourDepth);
  int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, bits, GLX_GREEN_SIZE, bits, GLX_BLUE_SIZE, bits,
                      GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 1, None};
  XVisualInfo* visual = glXChooseVisual(display, screen, attributes);
  if (!visual) return nullptr;
  auto state = std::make_unique<State>();
  state->display = display;
  state->screen = screen;
  state->visual = visual;
  return std::unique_ptr<GLFormat>(new GLFormat(std::move(state)));
}

std::unique_ptr<GLFormat> GLFormat::forPbuffer() {
  Display* display = glDisplay();
  if (!display || !hasFramebufferConfigs()) return nullptr;
  int screen = DefaultScreen(display);
  std::vector<int> attributes = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                                 GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 0,
                                 GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 8, None};
  X11ErrorTrap trap(display);
  // These six values are wishes, not conditions: when no configuration has them all, the first one
  // meeting the attribute list is taken. Visual depth is not compared, as a pbuffer is never shown
  // by the window system.
  GLXFBConfig config = choose(display, screen, attributes,
                              {{GLX_RED_SIZE, 8}, {GLX_GREEN_SIZE, 8}, {GLX_BLUE_SIZE, 8}, {GLX_ALPHA_SIZE, 0},
                               {GLX_SAMPLE_BUFFERS, 0}, {GLX_STENCIL_SIZE, 8}},
                              false);
  if (trap.failed() || !config) return nullptr;
  auto state = std::make_unique<State>();
  state->display = display;
  state->screen = screen;
  state->config = config;
  state->visual = glXGetVisualFromFBConfig(display, config);  // may be null: a pbuffer needs no visual
  return std::unique_ptr<GLFormat>(new GLFormat(std::move(state)));
}

int GLFormat::samples() const {
  // The sample count is read only if the configuration has a sample buffer; without one the answer
  // is 0.
  if (!impl->config || !attribute(impl->display, impl->config, GLX_SAMPLE_BUFFERS)) return 0;
  return attribute(impl->display, impl->config, GLX_SAMPLES);
}

int GLFormat::depthBits() const {
  int value = 0;
  // A configuration is asked directly; an older format can only be asked through its visual.
  if (impl->config) return attribute(impl->display, impl->config, GLX_DEPTH_SIZE);
  glXGetConfig(impl->display, impl->visual, GLX_DEPTH_SIZE, &value);
  return value;
}

int GLFormat::alphaBits() const {
  int value = 0;
  if (impl->config) return attribute(impl->display, impl->config, GLX_ALPHA_SIZE);
  glXGetConfig(impl->display, impl->visual, GLX_ALPHA_SIZE, &value);
  return value;
}

}  // namespace platform
