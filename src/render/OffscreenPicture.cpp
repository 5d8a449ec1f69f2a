/*
 * Draws into the renderbuffers of a framebuffer object and reads the result back through
 * readColourPixels. create adds a second, single-sample framebuffer only when the first is
 * multisampled, because glReadPixels cannot read multisampled buffers directly. read resolves the
 * first into the second and then hands drawing back to the window, so bind has to come before more
 * drawing into the picture. release zeroes each name it deletes, so it can follow a half-failed
 * create and run again from the destructor.
 */
#include "render/OffscreenPicture.h"

#include <GL/glew.h>

#include <cstdint>

#include "render/FrameCapture.h"

namespace {

bool haveFramebuffers() { return GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object; }

// Memory the samples of one picture may take before fewer samples are asked for: a
// picture near the largest size at 4 samples would take gigabytes.
constexpr std::int64_t sampleBudget = std::int64_t{1} << 30;

// A colour and a depth-stencil renderbuffer of the size on a new framebuffer; false when
// the driver could not make them.
bool makeBuffers(int width, int height, int samples, unsigned& framebuffer, unsigned& colour, unsigned* depth) {
  // Older errors are drained first, so that the glGetError at the end tells only of the calls made
  // here.
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  if (depth) {
    glGenRenderbuffers(1, depth);
    glBindRenderbuffer(GL_RENDERBUFFER, *depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *depth);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // On failure the names made so far stay set, and the caller's release deletes them.
  return glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

OffscreenPicture::~OffscreenPicture() { release(); }

void OffscreenPicture::largest(int& largestWidth, int& largestHeight) {
  largestWidth = largestHeight = 0;
  if (!haveFramebuffers()) return;
  GLint renderbuffer = 0, viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  // A side has to fit both limits: renderbuffers up to 16384 with a viewport of 8192 give 8192.
  largestWidth = renderbuffer < viewport[0] ? renderbuffer : viewport[0];
  largestHeight = renderbuffer < viewport[1] ? renderbuffer : viewport[1];
}

bool OffscreenPicture::create(int newWidth, int newHeight, int samples, std::string& why) {
  release();
  int largestWidth = 0, largestHeight = 0;
  largest(largestWidth, largestHeight);
  if (largestWidth <= 0) {
    why = "this OpenGL has no framebuffer objects";
    return false;
  }
  if (newWidth < 1 || newHeight < 1 || newWidth > largestWidth || newHeight > largestHeight) {
    why = "the largest this OpenGL can draw is " + std::to_string(largestWidth) + " x " + std::to_string(largestHeight);
    return false;
  }
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  if (samples > most) samples = most;
  // Each sample counts as 8 bytes, 4 of colour and 4 of depth and stencil. A picture of 8192 x
  // 8192 at 4 samples needs 2 GiB, so the loop goes down to 2 samples, which is exactly the budget
  // and passes.
  const std::int64_t pixels = static_cast<std::int64_t>(newWidth) * newHeight;
  while (samples > 1 && pixels * samples * 8 > sampleBudget) samples /= 2;
  if (samples < 2) samples = 0;

  // Multisampled first; when the driver can't, one sample a pixel.
  bool made = makeBuffers(newWidth, newHeight, samples, drawn, drawnColour, &drawnDepth);
  if (!made && samples > 0) {
    // makeBuffers overwrites the names, so the first set must be deleted before the second try or
    // it would leak.
    release();
    samples = 0;
    made = makeBuffers(newWidth, newHeight, 0, drawn, drawnColour, &drawnDepth);
  }
  // No depth buffer here, since read copies only colour into it.
  if (made && samples > 0) made = makeBuffers(newWidth, newHeight, 0, resolved, resolvedColour, nullptr);
  if (!made) {
    release();
    why = "there is not enough memory for it";
    return false;
  }
  width = newWidth;
  height = newHeight;
  bind();
  return true;
}

void OffscreenPicture::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, drawn);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
}

void OffscreenPicture::read(unsigned char* pixels, bool bgra) const {
  if (resolved) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    // Both rectangles have the same size, as resolving samples requires.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resolved);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, drawn);
  }
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  readColourPixels(pixels, width, height, bgra);
  // The window's framebuffer is bound before its buffers are chosen, because the draw and read
  // buffer settings belong to the bound framebuffer.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDrawBuffer(GL_BACK);
  glReadBuffer(GL_BACK);
}

void OffscreenPicture::release() {
  if (!haveFramebuffers()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (unsigned* buffer : {&drawnColour, &drawnDepth, &resolvedColour})
    if (*buffer) glDeleteRenderbuffers(1, buffer), *buffer = 0;
  for (unsigned* framebuffer : {&drawn, &resolved})
    if (*framebuffer) glDeleteFramebuffers(1, framebuffer), *framebuffer = 0;
  width = height = 0;
}
