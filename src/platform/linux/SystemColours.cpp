// The colours and brushes of the system's own painting.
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

// An index not listed gets the face colour, so a caller is never refused a colour.
ColorRef getSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return rgb(255, 255, 255);
    case COLOR_WINDOWTEXT: return rgb(0, 0, 0);
    case COLOR_HIGHLIGHT: return theme::selection;
    case COLOR_HIGHLIGHTTEXT: return rgb(255, 255, 255);
    case COLOR_3DFACE: return theme::face;
    case COLOR_3DSHADOW: return theme::darkBorder;
    case COLOR_GRAYTEXT: return theme::greyText;
    case COLOR_BTNTEXT: return theme::text;
    case COLOR_3DHILIGHT: return theme::light;
    case COLOR_3DDKSHADOW: return rgb(105, 100, 96);
    case COLOR_3DLIGHT: return theme::border;
    default: return theme::face;
  }
}

// Makes a brush the first time its index is asked for and keeps it in sysBrushes. Later calls with
// that index return the same handle, so the brush is shared between callers. Without a display the
// result is null.
BrushHandle getSysColorBrush(int index) {
  State* s = state();
  if (!s) return nullptr;
  auto it = s->sysBrushes.find(index);
  if (it != s->sysBrushes.end()) return it->second;
  BrushHandle brush = createSolidBrush(getSysColor(index));
  if (BrushRecord* record = s->brushes.find(brush)) record->stock = true;
  // The key is the index, not the colour: two unlisted indices share the face colour but get a
  // brush each.
  s->sysBrushes[index] = brush;
  return brush;
}

}  // namespace platform
