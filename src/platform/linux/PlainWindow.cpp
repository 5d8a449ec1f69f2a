/*
 * Keeps one bare X11 window on the display that glDisplay() returns. The window is made once by
 * create, and resize and the destructor do nothing until that has succeeded.
 */
#include "platform/PlainWindow.h"

#include "platform/linux/X11ErrorTrap.h"

namespace platform {

struct PlainWindow::State {
  Display* display = nullptr;
  Window window = 0;
};

PlainWindow::PlainWindow() : impl(std::make_unique<State>()) {}

PlainWindow::~PlainWindow() {
  if (!impl->window) return;
  XDestroyWindow(impl->display, impl->window);
  XFlush(impl->display);
}

bool PlainWindow::create(int width, int height) {
  Display* display = glDisplay();
  if (!display || impl->window) return false;
  int screen = DefaultScreen(display);
  X11ErrorTrap trap(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, BlackPixel(display, screen),
                                      BlackPixel(display, screen));
  XMapWindow(display, window);
  // The handles are stored only after the trap reports no error, so a failed attempt leaves the
  // object empty and create may be called again.
  if (trap.failed()) return false;
  impl->display = display;
  impl->window = window;
  return true;
}

void PlainWindow::resize(int width, int height) {
  if (!impl->window) return;
  XResizeWindow(impl->display, impl->window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Waits until the server has processed the resize, so later drawing meets the new size.
  XSync(impl->display, False);
}

unsigned long PlainWindow::nativeWindow() const { return impl->window; }

}  // namespace platform
