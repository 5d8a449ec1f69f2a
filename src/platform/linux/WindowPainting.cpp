// Painting windows: invalid regions, paint messages and window device contexts.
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

// Only records what needs painting; WM_PAINT comes later. One rectangle is kept per window, so {0,
// 0, 10, 10} and {50, 50, 60, 60} merge into {0, 0, 60, 60}.
void invalidateRect(WindowHandle window, const Rect* rect, bool erase) {
  WindowRecord* record = findWindow(window);
  if (!record) return;
  Rect r = rect ? *rect : Rect{0, 0, record->clientWidth, record->clientHeight};
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, record->clientWidth);
  r.bottom = std::min(r.bottom, record->clientHeight);
  // What lies wholly outside the client area leaves the record as it was, including the erase
  // flag.
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (record->hasInvalid) {
    record->invalid.left = std::min(record->invalid.left, r.left);
    record->invalid.top = std::min(record->invalid.top, r.top);
    record->invalid.right = std::max(record->invalid.right, r.right);
    record->invalid.bottom = std::max(record->invalid.bottom, r.bottom);
  } else {
    record->invalid = r;
    record->hasInvalid = true;
  }
  // Once set, the flag holds until beginPaint or validateRect, even if later calls pass false.
  if (erase) record->eraseNeeded = true;
}

// The rectangle is not used: the whole pending area is dropped.
void validateRect(WindowHandle window, const Rect*) {
  WindowRecord* record = findWindow(window);
  if (!record) return;
  record->hasInvalid = false;
  record->eraseNeeded = false;
}

// Paints at once, inside this call, but only if something is invalid and the window and its
// ancestors are visible.
void updateWindow(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  if (!record || !record->hasInvalid || !isVisibleOnScreen(*record)) return;
  sendMessage(window, WM_PAINT, 0, 0);
}

DCHandle beginPaint(WindowHandle window, PaintInfo& paint) {
  WindowRecord* record = findWindow(window);
  paint = PaintInfo{};
  if (!record) return nullptr;
  bool ownDC = record->windowClass->description.style & CS_OWNDC;
  paint.dc = ownDC ? getDC(window) : createWindowDC(window);
  paint.rect = record->hasInvalid ? record->invalid : Rect{};
  bool erase = record->eraseNeeded;
  // Cleared before the erase message, so that an invalidateRect made by its handler survives for
  // the next paint.
  record->hasInvalid = false;
  record->eraseNeeded = false;
  // A zero answer means nobody erased the background, and paint.erase passes that job to the
  // caller.
  if (erase) paint.erase = sendMessage(window, WM_ERASEBKGND, reinterpret_cast<WParam>(paint.dc), 0) == 0;
  return paint.dc;
}

void endPaint(WindowHandle window, const PaintInfo& paint) {
  WindowRecord* record = findWindow(window);
  // The window's own context outlives the paint; one made by beginPaint for this paint alone ends
  // here.
  if (paint.dc && (!record || paint.dc != record->ownDC)) deleteDC(paint.dc);
  XFlush(S().display);
}

// Made on first use and then kept in the record, so repeated calls share one context and its
// settings.
DCHandle getDC(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  if (!record) return nullptr;
  if (!record->ownDC) record->ownDC = createWindowDC(window);
  return record->ownDC;
}

int releaseDC(WindowHandle window, DCHandle dc) {
  // A window keeps its own context; only the screen's is a separate one.
  if (!window) {
    DCRecord* record = findDC(dc);
    if (record && record->kind == DCKind::Screen) deleteDC(dc);
  }
  return 1;
}

}  // namespace platform
