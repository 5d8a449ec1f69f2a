#pragma once

#include <memory>

#include "toolkit/AppWindow.h"
#include "toolkit/Bitmap.h"
#include "toolkit/EventListener.h"

// The modal about box: the program's icon, name and version, one line on what it does,
// and an OK button. It closes on OK, on Return or Escape, and on the close request;
// meanwhile the owner takes no input.
class AboutBox : public EventListener {
 public:
  static constexpr int boxWidth = 440;
  static constexpr int boxHeight = 124;
  // The OK button, in the box's client coordinates.
  static constexpr int buttonWidth = 76;
  static constexpr int buttonHeight = 26;
  static constexpr int buttonLeft = boxWidth - buttonWidth - 14;
  static constexpr int buttonTop = boxHeight - buttonHeight - 12;

  AboutBox();
  ~AboutBox() override;

  // Shows the box over the owner and returns when it is closed.
  void run(Window& owner);
  // Closes the box (as OK does).
  void close();
  bool isOpen() const { return open; }
  platform::WindowHandle windowHandle() { return window.windowHandle(); }

 private:
  void paint(int left, int top, int right, int bottom);
  void pressed(int x, int y);
  void released(int x, int y);
  void key(int key, int keyData);
  void closeRequested(AppWindow* closing);
  bool insideButton(int x, int y) const;

  AppWindow window;
  std::unique_ptr<Bitmap> icon;
  bool open = false;
  bool buttonDown = false;
};
