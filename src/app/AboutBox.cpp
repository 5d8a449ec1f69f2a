/*
 * Shows a modal box by running a nested message loop inside run, which disables the owner,
 * dispatches messages until open turns false, then enables the owner again and destroys the box.
 * The button, key and close callbacks end the loop by clearing open, so the window still exists
 * while they run. The mouse callbacks keep buttonDown, which paint reads to draw the button raised
 * or sunken.
 */
#include "app/AboutBox.h"

#include <filesystem>

#include "app/resourceFiles.h"
#include "platform/WindowSystem.h"

using namespace platform;

namespace {

bool isInput(unsigned message) {
  return (message >= WM_KEYDOWN && message <= WM_SYSKEYUP) || (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
}

// Climbs the parent chain, so the box itself and its child windows count as inside; a null window
// never does.
bool belongsTo(WindowHandle window, WindowHandle top) {
  for (WindowHandle w = window; w; w = getParent(w))
    if (w == top) return true;
  return false;
}

}  // namespace

AboutBox::AboutBox() = default;

AboutBox::~AboutBox() = default;

void AboutBox::run(Window& owner) {
  Rect placement;
  // Kept when the owner's rectangle cannot be read.
  int x = 40, y = 40;
  if (getWindowRect(owner.windowHandle(), placement)) {
    x = placement.left + 20;
    y = placement.top + 40;
  }
  window.create(x, y, boxWidth, boxHeight, false);
  window.setTitle("About Scenolux");
  std::string iconPath = resourcePath("scenolux.bmp");
  std::error_code error;
  // With the error code passed in, a failed lookup gives false instead of throwing, and the box is
  // drawn without an icon.
  if (std::filesystem::is_regular_file(iconPath, error)) icon = std::make_unique<Bitmap>(iconPath.c_str());
  window.setCloseCallback(this, &AboutBox::closeRequested);
  window.setPaintCallback(this, &AboutBox::paint);
  window.setLeftDownCallback(this, &AboutBox::pressed);
  window.setLeftUpCallback(this, &AboutBox::released);
  window.setKeyDownCallback(this, &AboutBox::key);

  owner.enable(false);
  window.show();
  setFocus(window.windowHandle());
  open = true;
  // The box's own message loop: input for other windows is dropped, everything else
  // (paints, timers) goes on as usual.
  while (open) {
    Message message;
    // The quit message is already off the queue here, so it is posted again with its exit code;
    // otherwise the outer loop would not see it.
    if (!getMessage(message)) {
      postQuitMessage(static_cast<int>(message.wParam));  // for the main loop
      break;
    }
    if (isInput(message.message) && !belongsTo(message.window, window.windowHandle())) continue;
    translateMessage(message);
    dispatchMessage(message);
  }
  open = false;
  // Enabled before the focus goes back, since a disabled window cannot take it.
  owner.enable(true);
  window.destroyWindow();
  setFocus(owner.windowHandle());
}

void AboutBox::close() { open = false; }

void AboutBox::closeRequested(AppWindow*) { close(); }

bool AboutBox::insideButton(int x, int y) const {
  // The right and bottom edges are outside: x runs from 350 to 425 and y from 86 to 111.
  return x >= buttonLeft && x < buttonLeft + buttonWidth && y >= buttonTop && y < buttonTop + buttonHeight;
}

void AboutBox::pressed(int x, int y) {
  buttonDown = insideButton(x, y);
  window.flush();
}

void AboutBox::released(int x, int y) {
  // A click needs both press and release inside the button, so dragging off it before letting go
  // cancels.
  bool clicked = buttonDown && insideButton(x, y);
  buttonDown = false;
  window.flush();
  if (clicked) close();
}

void AboutBox::key(int key, int) {
  if (key == VK_RETURN || key == VK_ESCAPE || key == VK_SPACE) close();
}

void AboutBox::paint(int, int, int, int) {
  float red, green, blue;
  window.defaultBackgroundColour(red, green, blue);
  window.setPen(red, green, blue, 1, false, false);
  window.setFillColour(red, green, blue);
  window.fillRectangle(0, 0, window.width(), window.height());
  if (icon) icon->copyTo(&window, 16, 16);

  window.setTransparentText(true);
  window.setTextColour(0.1f, 0.1f, 0.1f);
  window.setTextAlignment("l", "t");
  window.setFont("DejaVu Sans", 15, true, false, false, 0, 0);
  window.drawText(80, 16, "Scenolux");
  window.setFont("DejaVu Sans", 12, false, false, false, 0, 0);
  window.drawText(80, 38, "Object Oriented Rendering System, version %s", SCENOLUX_VERSION);
  window.drawText(80, 58, "Scenes, lights, shaders and animation in OpenGL");

  // The OK button: a raised face, sunken while pressed.
  int offset = buttonDown ? 1 : 0;
  window.setPen(0.55f, 0.55f, 0.55f, 1, false, false);
  window.setFillColour(buttonDown ? 0.82f : 0.93f, buttonDown ? 0.82f : 0.93f, buttonDown ? 0.82f : 0.93f);
  window.fillRectangle(buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight);
  window.rectangle(buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight);
  window.setTextAlignment("c", "t");
  // The label is centred on x = 388 and shifts one pixel right and down while pressed.
  window.drawText(buttonLeft + buttonWidth / 2 + offset, buttonTop + 5 + offset, "OK");
}
