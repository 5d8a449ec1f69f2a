// Lines, curves, filled shapes, pixels and text on a device context.
#include "platform/Drawing.h"

#include <cairo/cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/LastError.h"
#include "platform/linux/DrawingSupport.h"

namespace platform {

using namespace detail;

// Draws by turning device-context calls into Xlib and Xft requests. A call usually resolves its
// handle with findDC, loads pen or brush settings into the record's one shared GC, then issues the
// request or passes an XPoint list to strokePoints and fillPoints. The current position in the
// record links calls: moveToEx sets it, and lineTo, polylineTo, polyBezierTo and arcTo start from
// it and leave it at their end point. Because the GC is shared and several calls overwrite its
// colour and function, each drawing step has to set up what it needs immediately beforehand.
bool moveToEx(DCHandle dc, int x, int y, Point* previous) {
  DCRecord* record = findDC(dc);
  if (!record) return false;
  if (previous) *previous = record->position;
  record->position = {x, y};
  return true;
}

Point getCurrentPosition(DCHandle dc) {
  DCRecord* record = findDC(dc);
  return record ? record->position : Point{};
}

bool lineTo(DCHandle dc, int x, int y) {
  DCRecord* record = findDC(dc);
  if (!record || !record->drawable) return false;
  // The position moves even when usePen reports nothing to draw, so a chain of lineTo calls keeps
  // its shape with an invisible pen. It is updated last because the line starts from the old
  // value.
  if (usePen(*record))
    XDrawLine(S().display, record->drawable, record->gc, record->position.x, record->position.y, x, y);
  record->position = {x, y};
  return true;
}

bool polyline(DCHandle dc, const Point* points, int count) {
  DCRecord* record = findDC(dc);
  if (!record || !points || count < 2) return false;
  strokePoints(*record, toX(points, count));
  return true;
}

bool polylineTo(DCHandle dc, const Point* points, int count) {
  DCRecord* record = findDC(dc);
  if (!record || !points || count < 1) return false;
  std::vector<XPoint> xs = toX(points, count);
  // The current position becomes the first vertex, so a single point is enough for a line. XPoint
  // holds 16-bit coordinates, hence the clamping; the position stored below is the caller's
  // unclamped point.
  xs.insert(xs.begin(), {clampShort(record->position.x), clampShort(record->position.y)});
  strokePoints(*record, xs);
  record->position = points[count - 1];
  return true;
}

bool polyPolyline(DCHandle dc, const Point* points, const int* counts, int polylines) {
  DCRecord* record = findDC(dc);
  if (!record || !points || !counts || polylines < 0) return false;
  // The polylines lie back to back in one array. With counts {3, 2}, the first takes points 0 to 2
  // and the second points 3 and 4. A negative count ends the call with false, leaving the earlier
  // lines drawn.
  int offset = 0;
  for (int i = 0; i < polylines; ++i) {
    if (counts[i] < 0) return false;
    strokePoints(*record, toX(points + offset, counts[i]));
    offset += counts[i];
  }
  return true;
}

bool polyBezier(DCHandle dc, const Point* points, int count) {
  DCRecord* record = findDC(dc);
  // One start point plus three points per segment, so valid counts are 4, 7, 10 and so on. Seven
  // points give two joined curves.
  if (!record || !points || count < 4 || (count - 1) % 3 != 0) return false;
  strokePoints(*record, bezierPoints(points[0], points + 1, count - 1));
  return true;
}

bool polyBezierTo(DCHandle dc, const Point* points, int count) {
  DCRecord* record = findDC(dc);
  // The current position serves as the start point here, so the count must be a plain multiple of
  // three.
  if (!record || !points || count < 3 || count % 3 != 0) return false;
  strokePoints(*record, bezierPoints(record->position, points, count));
  record->position = points[count - 1];
  return true;
}

bool arc(DCHandle dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  DCRecord* record = findDC(dc);
  if (!record) return false;
  strokePoints(*record, arcPoints(left, top, right, bottom, xs, ys, xe, ye));
  return true;
}

bool arcTo(DCHandle dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  DCRecord* record = findDC(dc);
  if (!record) return false;
  std::vector<XPoint> points = arcPoints(left, top, right, bottom, xs, ys, xe, ye);
  // Putting the current position in front makes the stroke include a straight line to the start of
  // the arc. It also guarantees that back() below has an element to return.
  points.insert(points.begin(), {clampShort(record->position.x), clampShort(record->position.y)});
  strokePoints(*record, points);
  record->position = {points.back().x, points.back().y};
  return true;
}

bool ellipse(DCHandle dc, int left, int top, int right, int bottom) {
  DCRecord* record = findDC(dc);
  if (!record || !record->drawable) return false;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // XDrawArc touches one pixel more than the width it is given, while right and bottom are
  // exclusive. For left 0 and right 10 the width is 9, and the outline covers columns 0 to 9.
  unsigned w = static_cast<unsigned>(std::max(right - left - 1, 0));
  unsigned h = static_cast<unsigned>(std::max(bottom - top - 1, 0));
  // Xlib measures arc angles in 1/64 degree, so 360 * 64 is a full turn. The fill goes first so
  // that the outline stays on top.
  if (useBrush(*record)) XFillArc(S().display, record->drawable, record->gc, left, top, w, h, 0, 360 * 64);
  if (usePen(*record)) XDrawArc(S().display, record->drawable, record->gc, left, top, w, h, 0, 360 * 64);
  return true;
}

bool rectangle(DCHandle dc, int left, int top, int right, int bottom) {
  DCRecord* record = findDC(dc);
  if (!record || !record->drawable) return false;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  int w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return true;
  // With a visible pen the fill is inset by one pixel per side, leaving the border to the outline:
  // a 10 by 10 rectangle fills 8 by 8 at left + 1, top + 1. At a width or height of 2 or less
  // there is no interior, so nothing is filled.
  bool pen = S().pens.find(record->pen) && S().pens.find(record->pen)->style != PS_NULL;
  if (useBrush(*record)) {
    if (pen && w > 2 && h > 2)
      XFillRectangle(S().display, record->drawable, record->gc, left + 1, top + 1, static_cast<unsigned>(w - 2),
                     static_cast<unsigned>(h - 2));
    else if (!pen)
      XFillRectangle(S().display, record->drawable, record->gc, left, top, static_cast<unsigned>(w),
                     static_cast<unsigned>(h));
  }
  if (usePen(*record)) {
    XPoint corners[5] = {{clampShort(left), clampShort(top)},
                         {clampShort(right - 1), clampShort(top)},
                         {clampShort(right - 1), clampShort(bottom - 1)},
                         {clampShort(left), clampShort(bottom - 1)},
                         {clampShort(left), clampShort(top)}};
    // A closed outline one pixel thick would run back over itself and cancel out under an XOR
    // drawing function, so it is painted as a single filled strip.
    if (w == 1 || h == 1) {
      XFillRectangle(S().display, record->drawable, record->gc, left, top, static_cast<unsigned>(w),
                     static_cast<unsigned>(h));
    } else {
      // Closed with the last corner drawn as part of the first edge, so no pixel is drawn twice.
      XDrawLines(S().display, record->drawable, record->gc, corners, 5, CoordModeOrigin);
    }
  }
  return true;
}

bool roundRect(DCHandle dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  DCRecord* record = findDC(dc);
  if (!record) return false;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  std::vector<XPoint> points = roundRectPoints(left, top, right, bottom, cornerWidth, cornerHeight);
  fillPoints(*record, points);
  strokePoints(*record, points);
  return true;
}

bool polygon(DCHandle dc, const Point* points, int count) {
  DCRecord* record = findDC(dc);
  if (!record || !points || count < 2) return false;
  std::vector<XPoint> xs = toX(points, count);
  fillPoints(*record, xs);
  // The first point is repeated only for the stroke, which needs the closing edge: a triangle is
  // stroked with four points. The count check above ensures front() exists.
  xs.push_back(xs.front());
  strokePoints(*record, xs);
  return true;
}

bool polyPolygon(DCHandle dc, const Point* points, const int* counts, int polygons) {
  if (!points || !counts || polygons < 0) return false;
  int offset = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 0) return false;
    // Polygons are filled and outlined one at a time, so a later one paints over an earlier one
    // where they overlap. One with fewer than two points is skipped by polygon(), yet the offset
    // still advances past it.
    polygon(dc, points + offset, counts[i]);
    offset += counts[i];
  }
  return true;
}

bool fillRect(DCHandle dc, const Rect& rect, BrushHandle brush) {
  DCRecord* record = findDC(dc);
  BrushRecord* brushRecord = state() ? S().brushes.find(brush) : nullptr;
  if (!record || !brushRecord || !record->gc) return false;
  // Reversed edges count as empty here, unlike in rectangle, which swaps them. Passing this test
  // also keeps the unsigned casts below from wrapping.
  if (brushRecord->hollow || rect.right <= rect.left || rect.bottom <= rect.top) return true;
  if (record->kind == DCKind::Printer) return false;
  XGCValues values{};
  values.foreground = pixelOf(brushRecord->colour);
  values.function = GXcopy;
  values.fill_style = FillSolid;
  // Function and fill style are reset along with the colour, since an earlier pen or brush may
  // have left a different mode in the GC.
  XChangeGC(S().display, record->gc, GCForeground | GCFunction | GCFillStyle, &values);
  XFillRectangle(S().display, record->drawable, record->gc, rect.left, rect.top, static_cast<unsigned>(rect.width()),
                 static_cast<unsigned>(rect.height()));
  return true;
}

bool drawEdge(DCHandle dc, Rect& rect, unsigned edge, unsigned flags) {
  DCRecord* record = findDC(dc);
  if (!record || !record->drawable) return false;
  Drawable d = record->drawable;
  // Right and bottom are exclusive, hence the - 1. Those two sides are drawn last, so they own the
  // corners they share with the top and left sides.
  auto sides = [&](const Rect& r, ColorRef topLeft, ColorRef bottomRight) {
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
    if (flags & BF_TOP) lineSolid(d, r.left, r.top, r.right, r.top, topLeft);
    if (flags & BF_LEFT) lineSolid(d, r.left, r.top, r.left, r.bottom, topLeft);
    if (flags & BF_BOTTOM) lineSolid(d, r.left, r.bottom - 1, r.right, r.bottom - 1, bottomRight);
    if (flags & BF_RIGHT) lineSolid(d, r.right - 1, r.top, r.right - 1, r.bottom, bottomRight);
  };
  Rect r = rect;
  // Outer line: the border colour all round, a little darker when sunken.
  if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
    ColorRef outline = (edge & BDR_SUNKENOUTER) ? theme::darkBorder : theme::border;
    sides(r, outline, (edge & BDR_SUNKENOUTER) ? theme::border : theme::darkBorder);
    // The inset applies to all four sides, even ones that flags leaves undrawn. An outer and an
    // inner line together reduce 0,0,20,20 to 2,2,18,18, which the caller receives only with
    // BF_ADJUST.
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (edge & BDR_RAISEDINNER) {
    sides(r, theme::light, rgb(222, 218, 214));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  } else if (edge & BDR_SUNKENINNER) {
    sides(r, rgb(214, 209, 205), theme::face);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (flags & BF_ADJUST) rect = r;
  return true;
}

ColorRef setPixelV(DCHandle dc, int x, int y, ColorRef colour) {
  DCRecord* record = findDC(dc);
  if (!record || !record->drawable || !record->gc) return 0xFFFFFFFF;
  XSetForeground(S().display, record->gc, pixelOf(colour));
  XSetFunction(S().display, record->gc, GXcopy);
  XDrawPoint(S().display, record->drawable, record->gc, x, y);
  // Masking to 24 bits keeps a successful result distinct from the 0xFFFFFFFF failure value, even
  // for white.
  return colour & 0xFFFFFF;
}

ColorRef getPixel(DCHandle dc, int x, int y) {
  DCRecord* record = findDC(dc);
  if (!record || record->kind == DCKind::Printer) return 0xFFFFFFFF;
  int ox = 0, oy = 0, w = 1, h = 1, sx = x, sy = y;
  // The one-pixel request must come through clipping with its offset still at zero; otherwise the
  // pixel is reported as unavailable and no image is read.
  if (!clipSource(*record, ox, oy, w, h, sx, sy) || ox != 0 || oy != 0) return 0xFFFFFFFF;
  XImage* image = readImage(*record, x, y, 1, 1);
  if (!image) return 0xFFFFFFFF;
  ColorRef colour = colourOfPixel(XGetPixel(image, 0, 0));
  XDestroyImage(image);
  return colour;
}

bool textOut(DCHandle dc, int x, int y, const char* text, int length) {
  DCRecord* record = findDC(dc);
  if (!record || !text || length < 0) return false;
  FontRecord* font = S().fonts.find(record->font);
  if (!font || !fontOf(*font)) return false;
  XftDraw* draw = xftOf(*record);
  if (!draw) return false;
  std::string s(text, static_cast<std::size_t>(length));
  XGlyphInfo info{};
  measure(font->font, s, info);
  // Advance and line directions, turned by the escapement (counter-clockwise on the screen).
  double angle = font->escapement / 10.0 * M_PI / 180.0;
  // Screen y grows downwards, so the sine is negated. An escapement of 900 is 90 degrees: the
  // advance becomes (0, -1), up the screen, and the text's own "down" becomes (1, 0), to the
  // right.
  double ax = std::cos(angle), ay = -std::sin(angle);
  double dx = -ay, dy = ax;  // "down" along the text's own vertical
  // The length of the offset vector is the advance width whatever the rotation.
  int width = static_cast<int>(std::hypot(info.xOff, info.yOff));
  int ascent = font->font->ascent, descent = font->font->descent;
  double along = 0;
  // The whole mask is compared, and tested before TA_RIGHT, because in the Win32 values TA_CENTER
  // includes the TA_RIGHT bit. TA_BASELINE and TA_BOTTOM below have the same relation.
  if ((record->textAlign & TA_CENTER) == TA_CENTER) along = -width / 2.0;
  else if (record->textAlign & TA_RIGHT) along = -width;
  // Distance from the reference point to the baseline, where drawing starts. With y 100, ascent 12
  // and descent 3, unrotated top-aligned text has its baseline at 112 and bottom-aligned text at
  // 97.
  double down = ascent;
  if ((record->textAlign & TA_BASELINE) == TA_BASELINE) down = 0;
  else if (record->textAlign & TA_BOTTOM) down = -descent;
  double bx = x + ax * along + dx * down, by = y + ay * along + dy * down;
  // XFillRectangle can only paint upright boxes, so the background is limited to whole turns of
  // 3600 tenths. It must precede the glyphs, which it would otherwise cover.
  if (record->backMode == OPAQUE && font->escapement % 3600 == 0) {
    Rect box{static_cast<int>(std::lround(bx)), static_cast<int>(std::lround(by)) - ascent,
             static_cast<int>(std::lround(bx)) + width, static_cast<int>(std::lround(by)) + descent};
    XSetForeground(S().display, record->gc, pixelOf(record->backColour));
    XSetFunction(S().display, record->gc, GXcopy);
    XFillRectangle(S().display, record->drawable, record->gc, box.left, box.top, static_cast<unsigned>(box.width()),
                   static_cast<unsigned>(box.height()));
  }
  drawString(draw, font->font, record->textColour, static_cast<int>(std::lround(bx)), static_cast<int>(std::lround(by)),
             s);
  if (font->underline) {
    // The underline sits two pixels from the baseline along the text's own "down", so it follows
    // rotated text. Its thickness is a fourteenth of the font height but at least 1: height 28
    // gives 2, height 13 gives 1.
    double ux = bx + dx * 2, uy = by + dy * 2;
    lineSolid(record->drawable, static_cast<int>(std::lround(ux)), static_cast<int>(std::lround(uy)),
              static_cast<int>(std::lround(ux + ax * width)), static_cast<int>(std::lround(uy + ay * width)),
              record->textColour, std::max(1, font->height / 14));
  }
  return true;
}

bool getTextExtentPoint(DCHandle dc, const char* text, int length, int& width, int& height) {
  DCRecord* record = findDC(dc);
  if (!record || !text || length < 0) return false;
  FontRecord* font = S().fonts.find(record->font);
  if (!font || !fontOf(*font)) return false;
  XGlyphInfo info{};
  measure(font->font, std::string(text, static_cast<std::size_t>(length)), info);
  // Width and height use the same formulas as textOut, so the result matches its alignment and
  // opaque box. Height depends on the font alone, and both outputs stay untouched on failure.
  width = static_cast<int>(std::hypot(info.xOff, info.yOff));
  height = font->font->ascent + font->font->descent;
  return true;
}

}  // namespace platform
