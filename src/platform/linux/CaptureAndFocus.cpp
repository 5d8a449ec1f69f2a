// Mouse capture and keyboard focus.
#include "platform/WindowSystem.h"
#include <X11/Xatom.h>
#include <X11/XKBlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/LastError.h"
#include "platform/linux/WindowSystemInternal.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/X11ErrorTrap.h"
#include "platform/linux/X11Window.h"

namespace platform {

using namespace detail;

// The new owner is stored before the old one is told, so a handler that asks getCapture already
// sees the change. Capturing again for the same window sends nothing.
WindowHandle setCapture(WindowHandle window) {
  State* s = state();
  if (!s || !findWindow(window)) return nullptr;
  WindowHandle old = s->capture;
  s->capture = window;
  if (old && old != window) sendMessage(old, WM_CAPTURECHANGED, 0, toLParam(window));
  return old;
}

bool releaseCapture() {
  State* s = state();
  if (!s) return false;
  WindowHandle old = s->capture;
  s->capture = nullptr;
  if (old) sendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

WindowHandle getCapture() {
  State* s = state();
  return s ? s->capture : nullptr;
}

// A null window takes the focus away from all; an unknown one changes nothing.
WindowHandle setFocus(WindowHandle window) {
  State* s = state();
  if (!s) return nullptr;
  if (window && !findWindow(window)) return nullptr;
  WindowHandle old = s->focus;
  if (old == window) return old;
  s->focus = window;
  if (old && findWindow(old)) sendMessage(old, WM_KILLFOCUS, reinterpret_cast<WParam>(window), 0);
  // The handler of WM_KILLFOCUS may have moved the focus elsewhere; then this window must not be
  // told that it has it.
  if (window && s->focus == window) sendMessage(window, WM_SETFOCUS, reinterpret_cast<WParam>(old), 0);
  return old;
}

WindowHandle getFocus() {
  State* s = state();
  return s ? s->focus : nullptr;
}

}  // namespace platform
