#pragma once

#include <climits>
#include <functional>

#include "toolkit/AppWindow.h"

// A scroll bar whose range is given by the last position the thumb can reach. Dragging
// the thumb reports each track position; every other change (and the end of a drag)
// reports the new position.
class ScrollBar : public AppWindow {
 public:
  // The plain window creators stay available next to the control's own.
  using AppWindow::create;
  using PositionCallback = void (*)(int position);

  ScrollBar();
  ~ScrollBar() override;

  // A position of INT_MIN starts the bar at the minimum.
  void create(Window* parent, int x, int y, int width, int height, int minimum, int last, int position, int page,
              bool vertical);
  void setRange(int minimum, int last);
  void setLast(int last);
  int last();
  void setPage(int page);
  void setPosition(int position);
  int position();

  void setTrackCallback(PositionCallback callback) { trackPlain = callback; }
  void setScrollCallback(PositionCallback callback) { scrollPlain = callback; }
  template <typename T>
  void setTrackCallback(T* object, void (T::*function)(int)) {
    trackMember = [object, function](int p) { (object->*function)(p); };
  }
  template <typename T>
  void setScrollCallback(T* object, void (T::*function)(int)) {
    scrollMember = [object, function](int p) { (object->*function)(p); };
  }

  bool onScrollTrack(int position) override;
  bool onScroll(int position) override;
  platform::LResult windowProc(platform::WindowHandle window, unsigned message, platform::WParam wParam,
                               platform::LParam lParam) override;
  platform::LResult handleEvent(platform::WindowHandle window, unsigned message, platform::WParam wParam,
                                platform::LParam lParam) override;

 private:
  PositionCallback trackPlain = nullptr;
  PositionCallback scrollPlain = nullptr;
  std::function<void(int)> trackMember;
  std::function<void(int)> scrollMember;
};
