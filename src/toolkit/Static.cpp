/*
 * Wraps the system static control and supplies its colours. While drawing, the control asks its
 * parent with WM_CTLCOLORSTATIC; Window::windowProc forwards that to this object, which sets the
 * colours on the given context and answers with its brush. Other messages go to the control's
 * original procedure.
 */
#include "toolkit/Static.h"

#include "platform/WindowSystem.h"

using namespace platform;

Static::Static() = default;

Static::~Static() {
  destroyWindow();
  // Deleted after the window, which may ask for the brush as long as it exists.
  if (backgroundBrush) deleteObject(backgroundBrush);
}

void Static::create(Window* parentWindow, int x, int y, int width, int height, float red, float green, float blue,
                    const char* label, int alignment, int frame) {
  // Also resets style and exStyle, so it has to come before the other create adds its bits.
  setClassDefaults(red, green, blue, 0);
  create(parentWindow, x, y, width, height, label, alignment, frame);
}

void Static::create(Window* parentWindow, int x, int y, int width, int height, const char* label, int alignment,
                    int frame) {
  // A live control is left untouched, whereas Window::create would destroy it and make a new one.
  if (isWindow(window)) return;
  exStyle &= ~WS_EX_CLIENTEDGE;
  switch (alignment) {
    case 0: style |= SS_LEFTNOWORDWRAP; break;
    case 2: style |= SS_RIGHT; break;
    case 3: style |= SS_CENTER; break;
    case 4: style |= SS_SIMPLE; break;
    default: break;
  }
  switch (frame) {
    case 1: style |= SS_BLACKFRAME; break;
    case 2: style |= SS_SUNKEN; break;
    case 3: style |= SS_ETCHEDFRAME; break;
    default: break;
  }
  classDescription.classStyle &= ~CS_OWNDC;
  Window::create(parentWindow, x, y, width, height, true, "static", false);
  float red, green, blue;
  defaultBackgroundColour(red, green, blue);
  background = colourOf(red, green, blue);
  // A brush can be left from an earlier create or from setTextBackgroundColour.
  if (backgroundBrush) deleteObject(backgroundBrush);
  backgroundBrush = createSolidBrush(background);
  text = rgb(0, 0, 0);
  setTitleText(label);
}

void Static::setTextBackgroundColour(float red, float green, float blue) {
  background = colourOf(red, green, blue);
  if (backgroundBrush) deleteObject(backgroundBrush);
  backgroundBrush = createSolidBrush(background);
  // The control asks for its colours only when it draws, so a repaint is requested.
  flush();
}

void Static::setTextColour(float red, float green, float blue) {
  text = colourOf(red, green, blue);
  flush();
}

LResult Static::windowProc(WindowHandle handle, unsigned message, WParam wParam, LParam lParam) {
  if (message == WM_PAINT) return callWindowProc(oldWindowProc, handle, message, wParam, lParam);
  return Window::windowProc(handle, message, wParam, lParam);
}

LResult Static::handleEvent(WindowHandle handle, unsigned message, WParam wParam, LParam lParam) {
  if (message == WM_CTLCOLORSTATIC) {
    if (!backgroundBrush) return 0;
    auto context = reinterpret_cast<DCHandle>(wParam);
    setTextColor(context, text);
    setBkColor(context, background);
    // The brush stays owned by this object; the caller only paints with it.
    return reinterpret_cast<LResult>(backgroundBrush);
  }
  LResult result = callWindowProc(oldWindowProc, handle, message, wParam, lParam);
  // A zero answer becomes 1, or Window::windowProc would call the original procedure again.
  return result ? result : 1;
}
