#pragma once

#include "platform/WindowTypes.h"

class EventListener;
class Window;

// What every window can do, whatever it is: position, parent, title, border, size,
// visibility, printing and listeners.
class WinObject {
 public:
  virtual ~WinObject() = default;
  virtual int x() = 0;
  virtual int y() = 0;
  virtual void setParentWindow(Window* parent, int x, int y, int width, int height) = 0;
  virtual void setTitleText(const char* text) = 0;
  // printf-style; at most 255 characters are kept.
  virtual void setTitle(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
  virtual void setBorder(bool on) = 0;
  virtual void move(int x, int y) = 0;
  virtual void moveAndSize(int x, int y, int width, int height, bool repaint = true, bool adjust = true) = 0;
  virtual void resize(int width, int height) = 0;
  virtual void show(int command = platform::SW_SHOW) = 0;
  virtual void print() = 0;
  virtual void addListener(EventListener* listener) = 0;
  virtual void removeListener(EventListener* listener) = 0;
  virtual platform::WindowHandle windowHandle() = 0;
};
