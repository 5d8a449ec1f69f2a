#pragma once

#include "toolkit/AppWindow.h"

// A line of text on a background of its own colour. Alignment: 0 left without wrapping,
// 2 right, 3 centred, 4 simple; anything else left. Frame: 1 black, 2 sunken, 3 etched.
class Static : public AppWindow {
 public:
  // The plain window creators stay available next to the control's own.
  using AppWindow::create;
  Static();
  ~Static() override;

  void create(Window* parent, int x, int y, int width, int height, const char* text, int alignment, int frame);
  void create(Window* parent, int x, int y, int width, int height, float red, float green, float blue, const char* text,
              int alignment, int frame);
  // The background and text colours of the control.
  void setTextBackgroundColour(float red, float green, float blue) override;
  void setTextColour(float red, float green, float blue) override;

  platform::LResult windowProc(platform::WindowHandle window, unsigned message, platform::WParam wParam,
                               platform::LParam lParam) override;
  platform::LResult handleEvent(platform::WindowHandle window, unsigned message, platform::WParam wParam,
                                platform::LParam lParam) override;

  platform::ColorRef backgroundColourRef() const { return background; }
  platform::ColorRef textColourRef() const { return text; }

 private:
  platform::ColorRef background = 0;
  platform::ColorRef text = 0;
  platform::BrushHandle backgroundBrush = nullptr;
};
