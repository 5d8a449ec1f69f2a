// Named properties of windows, their style, text and icons.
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

// Keeps one copy of a name however often it is added.
void addAtom(const char* name) {
  State* s = state();
  if (!s || !name) return;
  if (std::find(s->atoms.begin(), s->atoms.end(), name) == s->atoms.end()) s->atoms.push_back(name);
}

// Stores a bare number under the name, replacing an earlier one. If it is a pointer, what it
// points to stays the caller's to free.
bool setProp(WindowHandle window, const char* name, std::intptr_t value) {
  WindowRecord* record = findWindow(window);
  if (!record || !name) return false;
  record->properties[name] = value;
  return true;
}

// Returns 0 for a missing property, so a stored 0 looks the same as none.
std::intptr_t getProp(WindowHandle window, const char* name) {
  WindowRecord* record = findWindow(window);
  if (!record || !name) return 0;
  auto it = record->properties.find(name);
  return it == record->properties.end() ? 0 : it->second;
}

// Hands back the removed value, so the caller can free what it may point to.
std::intptr_t removeProp(WindowHandle window, const char* name) {
  WindowRecord* record = findWindow(window);
  if (!record || !name) return 0;
  auto it = record->properties.find(name);
  if (it == record->properties.end()) return 0;
  std::intptr_t value = it->second;
  record->properties.erase(it);
  return value;
}

std::uint32_t getStyle(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->style : 0;
}

// Takes the new bits except WS_VISIBLE and WS_CHILD, which must agree with the X window and the
// parent link. WS_CHILD is added only if there is a parent and removed only if there is none.
void setStyle(WindowHandle window, std::uint32_t style) {
  WindowRecord* record = findWindow(window);
  if (!record) return;
  bool wasVisible = record->style & WS_VISIBLE;
  std::uint32_t keep = style & ~(WS_VISIBLE | WS_CHILD);
  record->style = keep | (record->style & (WS_VISIBLE | WS_CHILD));
  if (style & WS_CHILD && record->parent) record->style |= WS_CHILD;
  if (!(style & WS_CHILD) && !record->parent) record->style &= ~WS_CHILD;
  // The old visible bit is still in the record here. Had it been changed already, showWindow would
  // see nothing to do and leave the frame as it was.
  if (bool(style & WS_VISIBLE) != wasVisible) showWindow(window, (style & WS_VISIBLE) ? SW_SHOW : SW_HIDE);
  layoutClient(*record);
}

std::uint32_t getExStyle(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->exStyle : 0;
}

void setExStyle(WindowHandle window, std::uint32_t exStyle) {
  WindowRecord* record = findWindow(window);
  if (!record) return;
  record->exStyle = exStyle;
  // The client edge is part of this style, so the client area may grow or shrink; no WM_SIZE is
  // sent for it.
  layoutClient(*record);
}

// Goes through WM_SETTEXT rather than writing the record, so that the window's procedure can act
// on the new text. Null becomes an empty text.
void setWindowText(WindowHandle window, const char* text) {
  sendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LParam>(text ? text : ""));
}

std::string getWindowText(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  return record ? record->text : std::string();
}

void setWindowIcon(WindowHandle window, IconHandle icon, bool big) {
  WindowRecord* record = findWindow(window);
  IconRecord* iconRecord = icon ? S().icons.find(icon) : nullptr;
  // Children are left alone, as the icon property is for the window manager.
  if (!record || !iconRecord || record->parent) return;
  record->icon = icon;
  // The property is the width, the height and then the pixels row by row, so a 16 by 16 icon makes
  // 258 items. Xlib takes 32-bit property data as an array of long, even where a long has 64 bits.
  std::vector<unsigned long> data;
  data.push_back(static_cast<unsigned long>(iconRecord->width));
  data.push_back(static_cast<unsigned long>(iconRecord->height));
  for (std::uint32_t p : iconRecord->pixels) data.push_back(p);
  XChangeProperty(S().display, record->frame, S().netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  (void)big;
}

}  // namespace platform
