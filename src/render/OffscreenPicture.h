#pragma once

#include <string>

// A picture drawn off screen in the window's own context, so that its size is bound
// neither by the screen nor by the window: a framebuffer object of the picture's size,
// multisampled like the window where memory allows, resolved into a plain one that is
// read back. Made for one picture; the context it was made in must be current when it
// is bound, read or destroyed.
class OffscreenPicture {
 public:
  OffscreenPicture() = default;
  ~OffscreenPicture();
  OffscreenPicture(const OffscreenPicture&) = delete;
  OffscreenPicture& operator=(const OffscreenPicture&) = delete;

  // Makes the buffers and binds them for drawing. False, with the reason in `why`, when
  // this OpenGL has no framebuffer objects, the size is larger than it draws (its largest
  // renderbuffer and viewport) or the memory is not there.
  bool create(int width, int height, int samples, std::string& why);
  // Sends drawing into the picture again (after another framebuffer was bound).
  void bind() const;
  // Resolves the samples and reads the picture: width x height 4-byte pixels, blue
  // first, bottom row first. Drawing goes to the window's own buffers afterwards.
  void read(unsigned char* pixels, bool bgra) const;

  // The largest picture this OpenGL draws into a framebuffer object; 0 x 0 without them.
  static void largest(int& width, int& height);

  int width = 0;
  int height = 0;

 private:
  void release();

  unsigned drawn = 0, drawnColour = 0, drawnDepth = 0;  // multisampled when samples > 1
  unsigned resolved = 0, resolvedColour = 0;            // 0 when nothing needs resolving
};
