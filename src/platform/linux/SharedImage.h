#pragma once

// Internal to the platform layer: reading a pixmap through shared memory.

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>

namespace platform::detail {

// An image of a pixmap's size in memory shared with the X server, so that reading the
// pixmap is one copy on the server's side instead of its pixels sent through the
// connection. A recording reads its bitmap for every frame: the image is made on the
// bitmap's first read and kept with it.
class SharedImage {
 public:
  // None when the server offers no shared memory (a display on another machine) or
  // refuses it; the caller then reads through the connection.
  static std::unique_ptr<SharedImage> create(Display* display, Visual* visual, int depth, int width, int height);
  ~SharedImage();
  SharedImage(const SharedImage&) = delete;
  SharedImage& operator=(const SharedImage&) = delete;

  // Reads the whole pixmap (of the image's size and depth) into image(); false when the
  // server refused.
  bool read(Pixmap pixmap);
  const XImage& image() const { return *picture; }
  int width() const { return picture->width; }
  int height() const { return picture->height; }

 private:
  SharedImage() = default;

  Display* display = nullptr;
  XImage* picture = nullptr;
  XShmSegmentInfo segment{};
  bool attached = false;
};

}  // namespace platform::detail
