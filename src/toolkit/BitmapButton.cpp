/*
 * Runs an owner-drawn push button from pictures loaded at creation. windowProc sends the paint,
 * mouse and click messages to Window::windowProc and the rest straight to oldWindowProc.
 * handleEvent keeps the pushed flag inside the native control through BM_SETSTATE, and painting
 * reads it back to choose edge, picture and offset.
 */
#include "toolkit/BitmapButton.h"

#include "platform/WindowSystem.h"

using namespace platform;

BitmapButton::BitmapButton() = default;

// The window goes first, while the pictures still exist; members are destroyed only after this
// body.
BitmapButton::~BitmapButton() { destroyWindow(); }

void BitmapButton::create(Window* parentWindow, int x, int y, int width, int height, const char* upFile,
                          const char* downFile, const char* disabledFile) {
  // With a live window the call does nothing, so the loaded pictures stay.
  if (isWindow(window)) return;
  up = std::make_unique<Bitmap>(upFile);
  down.reset(downFile && *downFile ? new Bitmap(downFile) : nullptr);
  disabled.reset(disabledFile && *disabledFile ? new Bitmap(disabledFile) : nullptr);
  // Styles must be set before Window::create uses them; the client edge goes because painting
  // draws its own.
  exStyle &= ~WS_EX_CLIENTEDGE;
  style |= BS_OWNERDRAW;
  classDescription.classStyle &= ~CS_OWNDC;
  Window::create(parentWindow, x, y, width, height, true, "Button", false);
  setBackgroundColour(getSysColor(COLOR_BTNFACE));
  // Creation clears both callbacks, so set them after create.
  clickPlain = nullptr;
  clickMember = nullptr;
}

void BitmapButton::enable(bool enabled) {
  enableWindow(window, enabled);
  invalidateRect(window, nullptr, false);
}

LResult BitmapButton::windowProc(WindowHandle handle, unsigned message, WParam wParam, LParam lParam) {
  switch (message) {
    case WM_NULL:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_COMMAND:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return Window::windowProc(handle, message, wParam, lParam);
    default:
      return callWindowProc(oldWindowProc, handle, message, wParam, lParam);
  }
}

LResult BitmapButton::handleEvent(WindowHandle handle, unsigned message, WParam wParam, LParam lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      LResult result = callWindowProc(oldWindowProc, handle, message, wParam, lParam);
      sendMessage(window, BM_SETSTATE, 1, 0);
      invalidateRect(window, nullptr, false);
      return result;
    }
    case WM_LBUTTONUP: {
      LResult result = callWindowProc(oldWindowProc, handle, message, wParam, lParam);
      sendMessage(window, BM_SETSTATE, 0, 0);
      invalidateRect(window, nullptr, false);
      return result;
    }
    case WM_COMMAND:
    case WM_NULL:
      // The plain callback wins when both are set.
      if (clickPlain) {
        clickPlain();
        return 1;
      }
      if (clickMember) {
        clickMember();
        return 1;
      }
      return 0;
    case WM_ERASEBKGND:
      // Returning 1 reports the background as erased; WM_PAINT fills it itself, which avoids
      // flicker.
      return 1;
    case WM_PAINT: {
      PaintInfo paint;
      beginPaint(window, paint);
      Rect rect{0, 0, width(), height()};
      PenHandle oldPen = selectObject(dc, backgroundPen);
      BrushHandle oldBrush = selectObject(dc, backgroundBrush);
      platform::rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
      selectObject(dc, oldPen);
      selectObject(dc, oldBrush);
      auto state = static_cast<unsigned>(sendMessage(window, BM_GETSTATE, 0, 0));
      Bitmap* picture = nullptr;
      int offset = 0;
      if (state & BST_PUSHED) {
        drawEdge(dc, rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        picture = downPicture();
        offset = 1;
      } else {
        drawEdge(dc, rect, EDGE_RAISED, BF_RECT | BF_ADJUST);
        picture = isEnabled() ? upPicture() : disabledPicture();
      }
      if (picture) {
        // Centres the picture, one pixel lower right when pushed: width 100 and picture 40 give
        // 30, or 31 pushed. A picture larger than the button gets a negative start and loses both
        // sides.
        int x = (width() - picture->width()) / 2 + offset;
        int y = (height() - picture->height()) / 2 + offset;
        picture->copyRectTo(this, x, y, picture->width(), picture->height(), 0, 0);
      }
      endPaint(window, paint);
      return 0;
    }
    default:
      return 0;
  }
}
