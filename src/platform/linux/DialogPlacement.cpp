/*
 * Finds the visible top-level window a dialog belongs to and measures its frame in root
 * coordinates; when no window qualifies or its attributes cannot be read, the place keeps its
 * defaults, with frame 0.
 */
#include "platform/linux/DialogPlacement.h"

#include "platform/linux/WindowSystemInternal.h"

namespace platform::detail {

WindowHandle dialogOwner(WindowHandle owner) {
  State* s = state();
  if (!s) return nullptr;
  auto shown = [](WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record && !record->parent && isVisibleOnScreen(*record) ? window : nullptr;
  };
  // A known owner settles the matter: if its top-level window is not visible the result is null,
  // and neither the focus nor the newest window is tried. An unknown owner is treated like none.
  if (owner && findWindow(owner)) return shown(topLevelOf(owner));
  if (s->focus && findWindow(s->focus))
    if (WindowHandle top = shown(topLevelOf(s->focus))) return top;
  for (auto it = s->creationOrder.rbegin(); it != s->creationOrder.rend(); ++it)
    if (WindowHandle top = shown(*it)) return top;
  return nullptr;
}

DialogPlace dialogPlace(WindowHandle owner) {
  DialogPlace place;
  WindowHandle top = dialogOwner(owner);
  WindowRecord* record = top ? findWindow(top) : nullptr;
  if (!record) return place;
  State& s = S();
  XSync(s.display, False);
  // Where the window is now (a window manager may have put it elsewhere than asked).
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(s.display, record->frame, s.root, 0, 0, &x, &y, &child);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(s.display, record->frame, &attributes)) return place;
  place.frame = record->frame;
  place.x = x;
  place.y = y;
  place.width = attributes.width;
  place.height = attributes.height;
  return place;
}

}  // namespace platform::detail
