#pragma once

#include <memory>

// A bare top-level window with no toolkit behind it, for tools and tests that need a
// native parent window for a GL surface.

namespace platform {

class PlainWindow {
 public:
  PlainWindow();
  ~PlainWindow();
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;

  // Creates and shows the window; false when there is no display.
  bool create(int width, int height);
  void resize(int width, int height);
  unsigned long nativeWindow() const;

 private:
  struct State;
  std::unique_ptr<State> impl;
};

}  // namespace platform
