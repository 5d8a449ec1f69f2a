#pragma once

#include <X11/Xft/Xft.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Drawing.h"
#include "platform/linux/WindowSystemInternal.h"

// What the parts of the drawing layer (objects, contexts, drawing, copying and
// device-independent bitmaps) share: graphics contexts, the stock objects, the
// selection counts of pens, brushes, fonts and bitmaps, and the helpers that turn
// outlines, curves and text into X requests.

namespace platform::detail {

// A graphics context for the drawable that draws lines without their last point.
GC makeGC(Drawable drawable);
// The 1 x 1 bitmap a memory context holds before one is selected into it.
BitmapHandle stockBitmap();
// Registers a new context with the stock pen, brush and font selected.
DCHandle addContext(std::unique_ptr<DCRecord> record);

// One selection of the object fewer; an object deleted while selected goes with its last one.
template <typename Record, typename Handle>
void releaseSelection(HandleTable<Record, Handle>& table, Handle handle) {
  Record* record = table.find(handle);
  if (!record) return;
  if (record->selections > 0) --record->selections;
  if (record->selections == 0 && record->deletePending) table.remove(handle);
}

// Deletes the object, or marks it to go when its last selection ends; stock objects stay.
template <typename Record, typename Handle>
bool deleteFrom(HandleTable<Record, Handle>& table, Handle handle) {
  Record* record = table.find(handle);
  if (!record) return false;
  if constexpr (requires { record->stock; }) {
    if (record->stock) return true;
  }
  if (record->selections > 0) {
    record->deletePending = true;
    return true;
  }
  table.remove(handle);
  return true;
}

// A font of the family (sans-serif when none is named) at a pixel size, weight and slant.
XftFont* openFont(const char* family, double pixels, int weight, int slant, const FcMatrix* matrix);
// The record's font, the stock font opened on its first use; null when it cannot be opened.
XftFont* fontOf(FontRecord& record);

// A coordinate rounded and kept within what X requests carry.
short clampShort(double v);
// The context's Xft drawing surface, made again when its drawable changed.
XftDraw* xftOf(DCRecord& dc);
// Set the context's GC for outlines (pen) or fills (brush); false when they draw nothing.
bool usePen(DCRecord& dc);
bool useBrush(DCRecord& dc);
std::vector<XPoint> toX(const Point* points, int count);
void strokePoints(DCRecord& dc, const std::vector<XPoint>& points);
void fillPoints(DCRecord& dc, const std::vector<XPoint>& points);
// Outlines of an arc, a Bezier chain and a rounded rectangle as point lists.
std::vector<XPoint> arcPoints(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
std::vector<XPoint> bezierPoints(Point from, const Point* points, int count);
std::vector<XPoint> roundRectPoints(int left, int top, int right, int bottom, int cw, int ch);
// Text as UTF-8 when it is valid UTF-8, else as Latin-1 bytes.
void measure(XftFont* font, const std::string& text, XGlyphInfo& info);
void drawString(XftDraw* draw, XftFont* font, ColorRef colour, int x, int y, const std::string& text);
// The pixels of a rectangle of the context's drawable; null when there are none.
XImage* readImage(DCRecord& dc, int x, int y, int width, int height);
// The part of a source rectangle that lies on the source surface, with the matching
// shift of the target position.
bool clipSource(DCRecord& source, int& x, int& y, int& width, int& height, int& sx, int& sy);

}  // namespace platform::detail
