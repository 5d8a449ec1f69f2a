/*
 * Makes GL contexts, puts them onto window surfaces or pbuffers, and copies a pbuffer's picture
 * into a texture. Switches to a drawable go through one helper, which picks the GLX call by how
 * the context was made. Copying borrows the calling thread's state: it notes the bound texture,
 * moves to this object's context on the pbuffer, copies, and then goes back to what was current.
 * For that the caller's context must share its textures with this one, which is arranged when a
 * context is created with another to share with.
 */
#include "platform/GLContext.h"

#include "platform/linux/GLXState.h"
#include "platform/LayerError.h"
#include "platform/linux/X11ErrorTrap.h"

namespace platform {

namespace {

// Counts attempts, so failed switches and releases are included, but asking for what is already
// current is not.
unsigned long switches = 0;

bool switchTo(Display* display, GLXDrawable draw, GLXDrawable read, GLXContext context, bool fromConfig) {
  ++switches;
  Bool done = fromConfig ? glXMakeContextCurrent(display, draw, read, context)
                         : glXMakeCurrent(display, draw, context);
  if (!done) noteLayerError(-1, fromConfig ? "glXMakeContextCurrent failed" : "glXMakeCurrent failed");
  return done;
}

// Returns early when context, draw and read drawable already match, which spares a needless switch
// and leaves the counter alone.
bool makeCurrentOn(const GLContext::State& s, GLXDrawable drawable) {
  if (!s.context || !drawable) return false;
  if (glXGetCurrentContext() == s.context && glXGetCurrentDrawable() == drawable &&
      glXGetCurrentReadDrawable() == drawable)
    return true;
  return switchTo(s.display, drawable, drawable, s.context, s.fromConfig);
}

// The texture target whose binding tells which texture object a copy goes to.
GLenum bindingOf(GLenum target) {
  return target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D;
}

}  // namespace

GLContext::GLContext() : impl(std::make_unique<State>()) {}

GLContext::~GLContext() {
  if (!impl->context) return;
  // GLX puts off destroying a context that is still current, so it is released first.
  if (isCurrent()) releaseCurrent();
  glXDestroyContext(impl->display, impl->context);
}

bool GLContext::create(const GLFormat& format, const GLContext* shareWith) {
  const GLFormat::State& f = format.state();
  Display* display = glDisplay();
  if (!display || impl->context) return false;
  GLXContext share = shareWith ? shareWith->impl->context : nullptr;
  X11ErrorTrap trap(display);
  GLXContext context = f.config ? glXCreateNewContext(display, f.config, GLX_RGBA_TYPE, share, True)
                                : glXCreateContext(display, f.visual, share, True);
  // An X error counts as failure even when a context came back; that context is destroyed again
  // and the object stays empty.
  if (trap.failed() || !context) {
    if (!context) noteLayerError(-1, "glXCreateContext failed");
    else glXDestroyContext(display, context);
    return false;
  }
  impl->display = display;
  impl->context = context;
  impl->fromConfig = f.config != nullptr;
  return true;
}

bool GLContext::exists() const { return impl->context != nullptr; }

bool GLContext::makeCurrent(const GLWindowSurface& surface) { return makeCurrentOn(*impl, surface.state().drawable()); }

bool GLContext::makeCurrent(const GLPbuffer& buffer) { return makeCurrentOn(*impl, buffer.state().pbuffer); }

bool GLContext::isCurrent() const { return impl->context && glXGetCurrentContext() == impl->context; }

void GLContext::releaseCurrent() {
  if (!glXGetCurrentContext()) return;
  Display* display = glXGetCurrentDisplay();
  ++switches;
  // Releasing through the older call works for contexts of either kind.
  glXMakeCurrent(display, None, nullptr);
}

unsigned long GLContext::switchCount() { return switches; }

bool GLContext::copyToTexture(const GLPbuffer& buffer, PbufferBuffer which, unsigned target) {
  const GLPbuffer::State& b = buffer.state();
  if (!impl->context || !b.pbuffer) return false;
  if (target != GL_TEXTURE_2D && target != GL_TEXTURE_CUBE_MAP) return false;
  // Faces of a cube map must be square.
  if (target == GL_TEXTURE_CUBE_MAP && b.width != b.height) return false;

  GLXContext previous = glXGetCurrentContext();
  GLint texture = 0;
  // The texture must be asked for before the switch, while the caller's binding is still the
  // current one.
  if (previous) glGetIntegerv(bindingOf(target), &texture);
  if (texture == 0) return false;  // the default texture is not shared between contexts
  Display* display = impl->display;
  GLXDrawable previousDraw = glXGetCurrentDrawable();
  GLXDrawable previousRead = glXGetCurrentReadDrawable();

  if (!makeCurrentOn(*impl, b.pbuffer)) return false;
  // This context has a binding of its own, saved here and put back after the copy.
  GLint bound = 0;
  glGetIntegerv(bindingOf(target), &bound);
  glBindTexture(target, static_cast<GLuint>(texture));
  // Errors left by earlier calls are cleared, so that the check below tells only of the copies.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLenum format = which == PbufferBuffer::Depth ? GL_DEPTH_COMPONENT24 : GL_RGBA8;
  if (target == GL_TEXTURE_2D) {
    glCopyTexImage2D(GL_TEXTURE_2D, 0, format, 0, 0, b.width, b.height, 0);
  } else {
    for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
      glCopyTexImage2D(face, 0, format, 0, 0, b.width, b.height, 0);
  }
  bool copied = glGetError() == GL_NO_ERROR;
  glBindTexture(target, static_cast<GLuint>(bound));
  glFlush();  // the other context sees the new picture once this one has flushed it

  switchTo(display, previousDraw, previousRead, previous, true);
  // Binding again makes the other context take up the texture's new contents.
  glBindTexture(target, static_cast<GLuint>(texture));
  return copied;
}

}  // namespace platform
