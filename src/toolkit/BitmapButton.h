#pragma once

#include <functional>
#include <memory>

#include "toolkit/Bitmap.h"
#include "toolkit/Window.h"

// A push button that shows a BMP picture for each state: up, pushed (down) and
// disabled. A click calls the click callback.
class BitmapButton : public Window {
 public:
  // The plain window creators stay available next to the control's own.
  using Window::create;
  using ClickCallback = void (*)();

  BitmapButton();
  ~BitmapButton() override;

  // An empty down or disabled file name makes that state show the up picture.
  void create(Window* parent, int x, int y, int width, int height, const char* upFile, const char* downFile = "",
              const char* disabledFile = "");
  void enable(bool enabled) override;
  void setClickCallback(ClickCallback callback) { clickPlain = callback; }
  template <typename T>
  void setClickCallback(T* object, void (T::*function)()) {
    clickMember = [object, function] { (object->*function)(); };
  }

  platform::LResult windowProc(platform::WindowHandle window, unsigned message, platform::WParam wParam,
                               platform::LParam lParam) override;
  platform::LResult handleEvent(platform::WindowHandle window, unsigned message, platform::WParam wParam,
                                platform::LParam lParam) override;

  Bitmap* upPicture() const { return up.get(); }
  Bitmap* downPicture() const { return down ? down.get() : up.get(); }
  Bitmap* disabledPicture() const { return disabled ? disabled.get() : up.get(); }

 private:
  std::unique_ptr<Bitmap> up;
  std::unique_ptr<Bitmap> down;
  std::unique_ptr<Bitmap> disabled;
  ClickCallback clickPlain = nullptr;
  std::function<void()> clickMember;
};
