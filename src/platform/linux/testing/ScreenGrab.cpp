/*
 * Copies a rectangle of a display's root window into a ScreenPicture, over a connection that lasts
 * for one call.
 */
#include "platform/testing/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {

bool testGrabScreen(const std::string& display, int x, int y, int width, int height, ScreenPicture& picture) {
  // Emptied first, so a failed grab does not leave an earlier picture behind.
  picture = ScreenPicture{};
  if (width <= 0 || height <= 0) return false;
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  bool ok = image != nullptr;
  if (image) {
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    // Rows run from the top: at width 10, row 2, column 3 lands at index 23.
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column)
        picture.pixels[static_cast<std::size_t>(row) * width + column] =
            static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF);
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return ok;
}

}  // namespace platform
