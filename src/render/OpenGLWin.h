#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "geometry/matrix.h"
#include "platform/GLContext.h"
#include "toolkit/AppWindow.h"

namespace platform {
class GLFormat;
class GLPbuffer;
class GLWindowSurface;
}  // namespace platform
class OffscreenPicture;

// The window the scene is drawn in: an AppWindow with an OpenGL context, up to 100
// off-screen pBuffers with contexts of their own that share textures and display lists
// with the window's, and frame capture.
//
// Use: create the window (the plain create, as a child of the main window or hidden for
// batch drawing), then initialize. Drawing goes to the current target: the window
// (useWindow) or a pBuffer (createPBuffer, usePBuffer).
class OpenGLWin : public AppWindow {
 public:
  static constexpr int maxPBuffers = 100;

  OpenGLWin();
  ~OpenGLWin() override;

  // Starts GLEW, chooses the framebuffer format and creates the context. Once, after
  // the window exists. Every failure on the way ends the program.
  void initialize();
  void choosePixelFormat();
  void createContext();

  // Whether the window's own buffers are multisampled (set before initialize). A drawing
  // area that is never shown, whose pictures are all drawn off-screen, needs no samples
  // of its own: its pictures still take the samples the window would have had, and the
  // software renderer is spared resolving them at every swap.
  bool multisampledWindow = true;

  // Makes the context of the current target current (nothing when it already is).
  void makeCurrent();
  // The window becomes the current target.
  void useWindow();
  // Clears colour, depth and stencil of the current target.
  void clear() override;
  // Shows the back buffer of the window.
  void flush() override;
  // Size of the current target: the client area, or the current pBuffer.
  int currentWidth();
  int currentHeight();
  int target() const { return currentTarget; }

  bool onSize(int width, int height, int sizeType) override;
  // Background erasing is answered as done without painting: the GL picture stays.
  platform::LResult handleEvent(platform::WindowHandle window, unsigned message, platform::WParam wParam,
                                platform::LParam lParam) override;

  // Writes the colour of the current target as BMP or TGA by the name's extension (the
  // other formats image knows, too); an unknown extension writes nothing.
  void saveImage(const char* fileName) override;
  // The colour of the current target, as saveImage takes it: currentWidth() x
  // currentHeight() pixels of 4 bytes (blue, green, red, alpha), bottom row first.
  void readPixels(std::vector<unsigned char>& pixels);
  // Off-screen pictures of any size this OpenGL draws, whatever the window's size (batch
  // drawing): beginPicture makes the window the target and sends its drawing into a
  // picture of width x height, multisampled like the window, and currentWidth and
  // currentHeight report that size until endPicture. False, with a line on standard
  // error naming the size asked for and why, when it can't be drawn here. endPicture
  // writes the picture through image::write (1 when written) and sends drawing back to
  // the window.
  bool beginPicture(int width, int height);
  int endPicture(const char* fileName);

  // Writes the depth of the current target as a grey picture in the format the name's
  // extension asks for; an unknown extension writes nothing.
  void saveDepthImage(const char* fileName);

  // pBuffer slots, index 0 to 99. createPBuffer makes the slot the current target: it
  // reuses a pBuffer of the same size, and otherwise (re-)creates it; with depthTexture
  // the size is raised to powers of two. False (with a line on standard error) when no
  // pBuffer can be made; the slot is then empty.
  // A size larger than largestPicture is refused with a line naming the size asked for.
  bool createPBuffer(int index, int width, int height, bool depthTexture);
  // The largest picture off-screen drawing makes here: the largest pBuffer the driver
  // offers, within the largest viewport OpenGL draws into. pixels is 0 where the driver
  // sets no limit on the count; all 0 without pBuffers.
  void largestPicture(int& width, int& height, long long& pixels);
  // The largest viewport this OpenGL draws into (GL_MAX_VIEWPORT_DIMS): the largest
  // picture the window itself can show. 0 x 0 without a context.
  void largestViewport(int& width, int& height);
  void releasePBuffer(int index);
  // Releases every slot's pBuffer and gives every slot the identity again: what a scene
  // left off screen goes with it when another is opened.
  void releaseAllPBuffers();
  // A negative index selects the window; an empty slot changes nothing.
  void usePBuffer(int index);
  // The first empty slot (100 when none is).
  int pBufferCount();
  bool hasPBuffer(int index) const;
  int pBufferWidth(int index) const;   // 0 for an empty slot
  int pBufferHeight(int index) const;  // 0 for an empty slot
  // The transformation recorded with a slot's picture (the identity until one is set).
  matrix pBufferMatrix(int index) const;
  // Records a transformation with the current target, which must be a pBuffer.
  void setPBufferMatrix(const matrix& transformation);

  // Gives the texture object bound to `target` (GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP) in
  // the current context the picture of slot `index`: its colour, or its depth as a depth
  // texture. The texture holds a copy, so the slot can be drawn into again at once;
  // releasePBufferTexture is there for callers that bind and release in pairs and does
  // nothing. False for an empty slot, when no texture object is bound there, or when the
  // driver refuses the copy.
  bool bindPBufferTexture(int index, platform::PbufferBuffer buffer, unsigned target);
  void releasePBufferTexture(int index);

  bool hasContext = false;

 private:
  struct pBufferSlot {
    std::unique_ptr<platform::GLPbuffer> handle;  // null: slot empty
    std::unique_ptr<platform::GLContext> context;
    int width = 0;
    int height = 0;
    matrix transformation;  // recorded with the picture; the identity at first
  };

  bool validIndex(int index) const { return index >= 0 && index < maxPBuffers; }
  void releaseGL();

  std::unique_ptr<platform::GLFormat> format;
  int pictureSamples = 0;  // samples per pixel of off-screen pictures
  std::unique_ptr<platform::GLWindowSurface> surface;
  std::unique_ptr<platform::GLContext> context;
  int currentTarget = -1;
  std::unique_ptr<pBufferSlot[]> pBuffers;
  std::unique_ptr<OffscreenPicture> picture;  // between beginPicture and endPicture
};

// Bits per pixel of the screen (its default visual); 0 without a display.
int screenColourDepth();

// Whether shadow maps work with the current context: they draw the light's view into a
// pBuffer, copy its depth into a depth texture and let OpenGL compare against it, so
// they need pBuffers, depth textures and the depth comparison (core since OpenGL 1.4).
bool shadowMapsSupported();

// Asks the window-system formats with 4 and then 2 samples per pixel and then twice
// without multisampling, until tryFormat(sampleBuffers, samples) accepts one, and prints
// which antialiasing the program works with. Colour depths below 16 bits, and no format
// at all, end the program. Used by OpenGLWin::choosePixelFormat where the display
// offers framebuffer configurations.
void chooseMultisampleFormat(int colourDepth, const std::function<bool(int sampleBuffers, int samples)>& tryFormat);
