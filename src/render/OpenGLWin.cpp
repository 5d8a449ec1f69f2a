/*
 * Owns a window's GL surface and context and a table of pBuffer slots, each with its own context,
 * and steers drawing to one of them. currentTarget names the slot drawn into, or is -1 for the
 * window, and makeCurrent turns it into a context switch. initialize comes first: it makes the
 * surface, then the context, and sets hasContext, which the GL methods test. An off-screen picture
 * lives in the window's context, so it is begun, read and destroyed with the window as target.
 * currentContext is shared by all objects of the class.
 */
#include "render/OpenGLWin.h"

#include <GL/glew.h>

#include <cstdio>

#include "diagnostics/Diagnostics.h"
#include "imagefile/image.h"
#include "platform/GLFormat.h"
#include "platform/GLPbuffer.h"
#include "platform/GLWindowSurface.h"
#include "platform/GlewStart.h"
#include "platform/LastError.h"
#include "platform/WindowSystem.h"
#include "render/FrameCapture.h"
#include "render/GLErrorReport.h"
#include "render/OffscreenPicture.h"

namespace {

// The context made current last through OpenGLWin::makeCurrent, so that asking again
// for the same one costs no switch.
platform::GLContext* currentContext = nullptr;

// Starts GLEW on a temporary window and context that are gone again afterwards.
void initializeGLEW() {
  unsigned status = platform::startGlew(screenColourDepth());
  if (status != GLEW_OK) fatalError("Error: %s\n", reinterpret_cast<const char*>(glewGetErrorString(status)));
  std::printf("Using GLEW %s\n", reinterpret_cast<const char*>(glewGetString(GLEW_VERSION)));
}

// The state every context of the window starts with: back faces named for culling but
// culling off, black transparent clear colour, far clear depth, depth test, normalised normals.
void setDefaultState() {
  // This state belongs to a context, so createContext and createPBuffer each set it once their new
  // context is current.
  glCullFace(GL_BACK);
  glDisable(GL_CULL_FACE);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_NORMALIZE);
}

// The smallest power of two at least `value` (1 for values up to 1).
int powerOfTwoAtLeast(int value) {
  // 5 gives 8, and 8 stays 8. The cap keeps the shift from overflowing int, so a value above 1 <<
  // 30 gets a result smaller than itself, which createPBuffer checks for.
  int result = 1;
  while (result < value && result < (1 << 30)) result <<= 1;
  return result;
}

}  // namespace

int screenColourDepth() { return platform::screenColourDepth(); }

bool shadowMapsSupported() {
  const bool depthTextures = GLEW_VERSION_1_4 || (GLEW_ARB_depth_texture && GLEW_ARB_shadow);
  return depthTextures && platform::hasFramebufferConfigs();
}

void chooseMultisampleFormat(int colourDepth, const std::function<bool(int sampleBuffers, int samples)>& tryFormat) {
  if (colourDepth < 16)
    fatalError("Cannot work with less than 16-bit color: Curent Color Depth = %d\nPlease change your graphics mode\n",
               colourDepth);
  // Halved before its first use, so tryFormat is asked for 4 samples, then 2, then none; 8 itself
  // is not tried.
  int samples = 8;
  bool found = false;
  do {
    samples /= 2;
    found = samples >= 2 ? tryFormat(1, samples) : tryFormat(0, 0);
  } while (!found && samples > 0);
  if (!found) fatalError("Couldn't Find a suitable PixelFormat for\nColorDepth %d", colourDepth);
  if (samples >= 2)
    std::printf("OpenGL operating with antialiasing at %d samples\n", samples);
  else
    std::printf("OpenGL operating with no antialiasing\n");
}

OpenGLWin::OpenGLWin() : pBuffers(std::make_unique<pBufferSlot[]>(maxPBuffers)) {}

OpenGLWin::~OpenGLWin() { releaseGL(); }

void OpenGLWin::releaseGL() {
  if (picture && hasContext) {
    useWindow();
    picture.reset();  // its buffers live in the window's context
  }
  if (hasContext) {
    // The contexts are destroyed below, so none may stay current, and currentContext must not go
    // on pointing at one of them.
    platform::GLContext::releaseCurrent();
    currentContext = nullptr;
  }
  // Each context goes before the buffer or surface it draws on, here and for the window below.
  for (int i = 0; i < maxPBuffers; ++i) {
    pBuffers[i].context.reset();
    pBuffers[i].handle.reset();
  }
  context.reset();
  surface.reset();
  // With everything reset, the destructor's call after a WM_DESTROY finds nothing left to release.
  hasContext = false;
  currentTarget = -1;
}

void OpenGLWin::initialize() {
  choosePixelFormat();
  createContext();
}

void OpenGLWin::choosePixelFormat() {
  initializeGLEW();
  if (surface) return;  // a window takes its format once
  int depth = screenColourDepth();
  if (platform::hasFramebufferConfigs()) {
    // The format that succeeds stays in the member, where the lines below pick it up.
    chooseMultisampleFormat(depth, [&](int sampleBuffers, int samples) {
      format = platform::GLFormat::forWindow(depth, sampleBuffers, samples);
      return format != nullptr;
    });
    // Keeps the sample count found even when the window itself then takes a format without
    // multisampling, so that beginPicture can still smooth its pictures.
    pictureSamples = format->samples();
    if (!multisampledWindow && pictureSamples > 0) {
      // Without a single-sample format the multisampled one stays in use.
      if (auto single = platform::GLFormat::forWindow(depth, 0, 0)) format = std::move(single);
    }
    surface = std::make_unique<platform::GLWindowSurface>();
    if (!surface->createIn(windowHandle(), *format)) {
      surface.reset();
      showLastErrorInfo();
      fatalError("Couldn't Initialize PixelFormat into the device context");
    }
    return;
  }
  if (depth < 16) fatalError("Cannot work with 256 colors: Curent Color Depth = %d\n", depth);
  format = platform::GLFormat::legacyForWindow(depth);
  if (!format) fatalError("Couldn't Get PixelFormat");
  surface = std::make_unique<platform::GLWindowSurface>();
  if (!surface->createIn(windowHandle(), *format)) {
    surface.reset();
    fatalError("Couldn't Initialize PixelFormat");
  }
  std::printf("OpenGL operating with no antialiasing\n");
}

void OpenGLWin::createContext() {
  if (hasContext) return;
  auto made = std::make_unique<platform::GLContext>();
  // Tested from left to right, so the format and the surface are dereferenced only when they
  // exist.
  if (!format || !surface || !made->create(*format) || !made->makeCurrent(*surface))
    fatalError("Couldn't initialize OpenGL rendering context");
  context = std::move(made);
  hasContext = true;
  // Recorded by hand, because this switch did not go through makeCurrent.
  currentContext = context.get();
  currentTarget = -1;
  setDefaultState();
  std::printf("OpenGL Version %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  std::printf(shadowMapsSupported() ? "Shadow Maps Supported\n" : "Shadow Maps Not Supported\n");
  makeCurrent();
  // Clears and swaps once, so that the window has a cleared frame before the first drawing.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  flush();
}

void OpenGLWin::makeCurrent() {
  if (!hasContext) return;
  // A slot that is the target is filled: usePBuffer refuses empty ones, and releasePBuffer returns
  // to the window before it empties one.
  pBufferSlot* slot = currentTarget >= 0 ? &pBuffers[currentTarget] : nullptr;
  platform::GLContext* wanted = slot ? slot->context.get() : context.get();
  // The second test catches a switch made behind this class's back (another window's
  // context, a test's own).
  if (wanted == currentContext && wanted->isCurrent()) return;
  if (slot)
    wanted->makeCurrent(*slot->handle);
  else
    wanted->makeCurrent(*surface);
  currentContext = wanted;
  // Prints a failure of the switch here, before it could be taken for one of a later call.
  reportWin32Error();
}

void OpenGLWin::useWindow() {
  currentTarget = -1;
  makeCurrent();
}

void OpenGLWin::clear() {
  if (!hasContext) return;
  makeCurrent();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void OpenGLWin::flush() {
  // Acts on the window's surface even while a pBuffer is the target.
  if (surface) surface->swapBuffers();
}

int OpenGLWin::currentWidth() {
  // A pBuffer as target comes before an open picture, and the window's own size is used only when
  // there is neither.
  if (currentTarget >= 0) return pBuffers[currentTarget].width;
  return picture ? picture->width : width();
}

int OpenGLWin::currentHeight() {
  if (currentTarget >= 0) return pBuffers[currentTarget].height;
  return picture ? picture->height : height();
}

bool OpenGLWin::beginPicture(int pictureWidth, int pictureHeight) {
  if (!hasContext) return false;
  useWindow();
  // An earlier picture goes first, so that two do not hold memory at the same time.
  picture.reset();
  // Held locally until create succeeds, so that after a failure picture is null and the current
  // size is the window's again.
  auto made = std::make_unique<OffscreenPicture>();
  std::string why;
  if (!made->create(pictureWidth, pictureHeight, pictureSamples, why)) {
    std::fprintf(stderr, "Couldn't draw a picture of %d x %d pixels: %s\n", pictureWidth, pictureHeight, why.c_str());
    return false;
  }
  picture = std::move(made);
  // Drawing now covers the whole picture; endPicture sets the window's viewport again.
  glViewport(0, 0, pictureWidth, pictureHeight);
  return true;
}

int OpenGLWin::endPicture(const char* fileName) {
  if (!picture) return 0;
  useWindow();
  // Sized from the picture before it is reset, with the 4 bytes a pixel that read fills.
  image saved(picture->width, picture->height);
  picture->read(saved.pixels.get(), GLEW_EXT_bgra);
  // The pixels are already in saved, so the GL memory can go before the file is written.
  picture.reset();
  glViewport(0, 0, width(), height());
  return saved.write(fileName);
}

bool OpenGLWin::onSize(int newWidth, int newHeight, int sizeType) {
  if (hasContext) {
    // The resize and the viewport concern the window's context, so the target moves there and
    // afterwards back to the pBuffer that was in use.
    int kept = currentTarget;
    useWindow();
    surface->resize(newWidth, newHeight);
    glViewport(0, 0, newWidth, newHeight);
    if (kept >= 0) usePBuffer(kept);  // stays with the window when the slot was emptied
  }
  return AppWindow::onSize(newWidth, newHeight, sizeType);
}

platform::LResult OpenGLWin::handleEvent(platform::WindowHandle handle, unsigned message, platform::WParam wParam,
                                         platform::LParam lParam) {
  // Reports the background as erased without passing the message on, so that no erasing paints
  // over what GL drew.
  if (message == platform::WM_ERASEBKGND) return 1;
  // The GL surface goes before the native windows it lives in.
  if (message == platform::WM_DESTROY) releaseGL();
  return AppWindow::handleEvent(handle, message, wParam, lParam);
}

void OpenGLWin::saveImage(const char* fileName) {
  if (!hasContext) return;
  makeCurrent();
  saveColourImage(fileName, currentWidth(), currentHeight(), GLEW_EXT_bgra);
}

void OpenGLWin::readPixels(std::vector<unsigned char>& pixels) {
  // Emptied first, so without a context or a size the caller gets an empty vector and not old
  // pixels.
  pixels.clear();
  if (!hasContext) return;
  makeCurrent();
  int width = currentWidth(), height = currentHeight();
  if (width <= 0 || height <= 0) return;
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  readColourPixels(pixels.data(), width, height, GLEW_EXT_bgra);
}

void OpenGLWin::saveDepthImage(const char* fileName) {
  if (!hasContext) return;
  makeCurrent();
  saveDepthImageFile(fileName, currentWidth(), currentHeight());
  platform::clearLastError();
}

bool OpenGLWin::createPBuffer(int index, int width, int height, bool depthTexture) {
  if (!validIndex(index)) return false;
  pBufferSlot& slot = pBuffers[index];
  // A buffer of the same size is used again as it is, with its contents and GL state; one of
  // another size is released and made anew.
  if (slot.handle) {
    if (slot.width == width && slot.height == height) {
      usePBuffer(index);
      return true;
    }
    releasePBuffer(index);
  }
  if (width < 1 || height < 1) {
    std::fprintf(stderr, "Couldn't create pBuffer of %d x %d: a pBuffer needs at least one pixel each way\n", width,
                 height);
    return false;
  }
  if (!hasContext || !platform::hasFramebufferConfigs()) {
    std::fprintf(stderr, "Couldn't create pBuffer. Choose pixel format failed.\n");
    return false;
  }
  auto pBufferFormat = platform::GLFormat::forPbuffer();
  reportWin32Error();
  if (!pBufferFormat) {
    std::fprintf(stderr, "Couldn't create pBuffer. No suitable pixel format.\n");
    return false;
  }
  // Refused with the size asked for, not the one a depth texture would round it to.
  const int askedWidth = width, askedHeight = height;
  // For a depth texture 300 x 200 becomes 512 x 256.
  if (depthTexture) {
    width = powerOfTwoAtLeast(width);
    height = powerOfTwoAtLeast(height);
  }
  int largestWidth = 0, largestHeight = 0;
  long long largestPixels = 0;
  largestPicture(largestWidth, largestHeight, largestPixels);
  // A side smaller than the one asked for means that powerOfTwoAtLeast reached its cap. A limit of
  // 0 is unknown and refuses nothing. The pixel count is worked out in long long, as two large
  // sides can exceed int.
  if (width < askedWidth || height < askedHeight || (largestWidth > 0 && width > largestWidth) ||
      (largestHeight > 0 && height > largestHeight) ||
      (largestPixels > 0 && static_cast<long long>(width) * height > largestPixels)) {
    std::fprintf(stderr, "Couldn't create pBuffer of %d x %d: the largest this OpenGL can draw is %d x %d\n",
                 askedWidth, askedHeight, largestWidth, largestHeight);
    return false;
  }
  auto buffer = std::make_unique<platform::GLPbuffer>();
  if (!buffer->create(*pBufferFormat, width, height)) {
    std::fprintf(stderr, "Couldn't create pBuffer\n");
    reportWin32Error();
    return false;
  }
  reportWin32Error();
  // Created sharing textures, display lists and buffer objects with the window's context.
  auto bufferContext = std::make_unique<platform::GLContext>();
  if (!bufferContext->create(*pBufferFormat, context.get())) {
    std::fprintf(stderr, "Couldn't Create Rendering Context for PBuffer\n");
    reportWin32Error();
    return false;
  }
  reportWin32Error();
  // The slot is filled only when both buffer and context exist, so the failures above leave it
  // empty.
  slot.handle = std::move(buffer);
  slot.context = std::move(bufferContext);
  slot.width = slot.handle->width();
  slot.height = slot.handle->height();
  // Comes after the slot is filled, because usePBuffer ignores an empty one, and before the state
  // calls, which must reach the new context.
  usePBuffer(index);
  setDefaultState();
  glViewport(0, 0, slot.width, slot.height);
  return true;
}

void OpenGLWin::largestPicture(int& width, int& height, long long& pixels) {
  width = height = 0;
  pixels = 0;
  if (!hasContext || !platform::hasFramebufferConfigs()) return;
  auto pBufferFormat = platform::GLFormat::forPbuffer();
  if (!pBufferFormat) return;
  platform::GLPbuffer::largest(*pBufferFormat, width, height, pixels);
  // A buffer larger than the viewport could only be drawn in part.
  makeCurrent();
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  // The smaller limit wins, and a width of 0 counts as unknown: a buffer limit of 8192 with a
  // viewport of 16384 stays 8192, while 0 becomes 16384.
  if (viewport[0] > 0 && (width == 0 || viewport[0] < width)) width = viewport[0];
  if (viewport[1] > 0 && (height == 0 || viewport[1] < height)) height = viewport[1];
  if (width == 0 || height == 0) width = height = 0;  // no limit known: nothing to compare with
}

void OpenGLWin::largestViewport(int& width, int& height) {
  width = height = 0;
  if (!hasContext) return;
  makeCurrent();
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  // Both sides are set or neither, so a caller has to test only one for 0.
  if (viewport[0] > 0 && viewport[1] > 0) {
    width = viewport[0];
    height = viewport[1];
  }
}

void OpenGLWin::releasePBuffer(int index) {
  if (!validIndex(index) || !pBuffers[index].handle) return;
  // The window becomes the target even when another pBuffer was in use. This keeps the context
  // from being destroyed while current, and currentTarget from naming the emptied slot.
  useWindow();
  pBufferSlot& slot = pBuffers[index];
  if (currentContext == slot.context.get()) currentContext = nullptr;
  slot.context.reset();
  slot.handle.reset();
  slot.width = slot.height = 0;
}

void OpenGLWin::releaseAllPBuffers() {
  for (int i = 0; i < maxPBuffers; ++i) {
    releasePBuffer(i);
    // Only here does a slot lose its matrix; releasePBuffer leaves it, so a buffer made again at
    // another size keeps the one it had.
    pBuffers[i].transformation = matrix();
  }
}

void OpenGLWin::usePBuffer(int index) {
  if (index < 0) {
    useWindow();
    return;
  }
  // An empty slot or an index out of range leaves the target as it was.
  if (!hasPBuffer(index)) return;
  currentTarget = index;
  makeCurrent();
}

int OpenGLWin::pBufferCount() {
  // Counts the filled slots up to the first gap: with 0, 1 and 3 filled the result is 2.
  for (int i = 0; i < maxPBuffers; ++i)
    if (!pBuffers[i].handle) return i;
  return maxPBuffers;
}

bool OpenGLWin::hasPBuffer(int index) const { return validIndex(index) && pBuffers[index].handle != nullptr; }

int OpenGLWin::pBufferWidth(int index) const { return hasPBuffer(index) ? pBuffers[index].width : 0; }

int OpenGLWin::pBufferHeight(int index) const { return hasPBuffer(index) ? pBuffers[index].height : 0; }

matrix OpenGLWin::pBufferMatrix(int index) const {
  // An empty slot still gives its stored matrix; only an index out of range gives a default one.
  return validIndex(index) ? pBuffers[index].transformation : matrix();
}

void OpenGLWin::setPBufferMatrix(const matrix& transformation) {
  // With the window as target there is no slot to store it in, and the call does nothing.
  if (currentTarget >= 0) pBuffers[currentTarget].transformation = transformation;
}

bool OpenGLWin::bindPBufferTexture(int index, platform::PbufferBuffer buffer, unsigned target) {
  if (!hasPBuffer(index)) return false;
  pBufferSlot& slot = pBuffers[index];
  // Goes through the slot's own context and buffer, whichever target is in use.
  bool copied = slot.context->copyToTexture(*slot.handle, buffer, target);
  reportWin32Error();
  return copied;
}

// Has nothing to undo, since bindPBufferTexture copies the pixels and does not attach the buffer
// to the texture.
void OpenGLWin::releasePBufferTexture(int) {}
