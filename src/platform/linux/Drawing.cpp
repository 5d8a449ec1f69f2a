/*
 * Draws lines, shapes, text and pictures through Xlib, Xft, fontconfig and cairo behind a
 * handle-based interface in the style of Windows GDI. Pens, brushes, fonts, bitmaps, palettes and
 * contexts live in handle tables of one shared state, and a context holds the handles selected
 * into it. A shape call looks up its context, loads the selected pen or brush into the context's
 * GC just before use, and draws on the context's drawable; curves become point lists first.
 * Selections are counted, so an object deleted while in use goes away once the last context lets
 * go of it. S() may be used only once state() is known to exist.
 */
#include "platform/Drawing.h"

#include <cairo/cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/LastError.h"
#include "platform/linux/WindowSystemInternal.h"

namespace platform {

using namespace detail;

namespace detail {

// The font can be closed only while the state exists, because the display it was opened on is
// reached through S().
FontRecord::~FontRecord() {
  if (font && state()) XftFontClose(S().display, font);
}

// The record owns its pixmap. A context with this bitmap selected holds only a copy of the pixmap
// id, so the selection count has to keep the record in its table until that context lets go.
BitmapRecord::~BitmapRecord() {
  if (pixmap && state()) XFreePixmap(S().display, pixmap);
}

// Frees the Xft drawing object and the GC, which belong to the context. The drawable is left
// alone: it belongs to a window, a bitmap record or the root window.
DCRecord::~DCRecord() {
  if (!state()) return;
  if (xft) XftDrawDestroy(xft);
  if (gc) XFreeGC(S().display, gc);
}

// A null handle, an unknown handle and a missing state all give null, so a caller that gets a
// record back may use S() without a further test. The pointer is borrowed from the table and must
// not be used after deleteDC on the same handle.
DCRecord* findDC(DCHandle dc) {
  State* s = state();
  return s && dc ? s->contexts.find(dc) : nullptr;
}

namespace {

// Builds a fontconfig request and opens the closest match, so a family that isn't installed
// normally gives a substitute font instead of a failure. A null or empty family asks for
// sans-serif.
XftFont* openFont(const char* family, double pixels, int weight, int slant, const FcMatrix* matrix) {
  Display* display = S().display;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family && *family ? family : "sans-serif"));
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
  FcPatternAddInteger(pattern, FC_WEIGHT, weight);
  FcPatternAddInteger(pattern, FC_SLANT, slant);
  if (matrix) FcPatternAddMatrix(pattern, FC_MATRIX, matrix);
  FcResult result;
  FcPattern* match = XftFontMatch(display, S().screen, pattern, &result);
  // The request is finished with once the match has been made; match is a separate pattern, so
  // this one is freed before either way out.
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  // An opened font keeps match as its own pattern, so match must not be destroyed after a
  // successful open.
  return XftFontOpenPattern(display, match);
}

}  // namespace

// Opened on the first call and kept from then on, so every caller shares one pointer and must not
// close it. A failed open is remembered as null too, which is why drawUiText, textWidth and
// drawText test the font they are given.
XftFont* uiFont() {
  static XftFont* font = openFont("sans-serif", 13, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, nullptr);
  return font;
}

XftFont* boldUiFont() {
  static XftFont* font = openFont("sans-serif", 13, FC_WEIGHT_BOLD, FC_SLANT_ROMAN, nullptr);
  return font;
}

namespace {

// The caller owns the GC and frees it with XFreeGC, or hands it to a DCRecord whose destructor
// does so. A GC works on any drawable with the same root and depth, not just the one it was made
// for.
GC makeGC(Drawable drawable) {
  XGCValues values{};
  // With exposures left on, each XCopyArea made with this GC would send GraphicsExpose or NoExpose
  // events back to the program.
  values.graphics_exposures = False;
  // A thin line then leaves out its end pixel, so joined lines don't draw the shared pixel twice,
  // which would cancel it in xor mode.
  values.cap_style = CapNotLast;
  values.join_style = JoinMiter;
  return XCreateGC(S().display, drawable, GCGraphicsExposures | GCCapStyle | GCJoinStyle, &values);
}


// New memory contexts start with this one-pixel bitmap, so they have a drawable before the caller
// selects a bitmap. It is made once and marked stock, which makes deleteFrom leave it in place.
BitmapHandle stockBitmap() {
  static BitmapHandle bitmap = [] {
    auto record = std::make_unique<BitmapRecord>();
    record->pixmap = XCreatePixmap(S().display, S().root, 1, 1, S().depth);
    record->width = 1;
    record->height = 1;
    record->stock = true;
    return S().bitmaps.add(std::move(record));
  }();
  return bitmap;
}

// Last step of the functions that create contexts: selects the stock pen, brush and font, counts
// one selection for each, and gives the record to the table. deleteDC later takes the same counts
// back. The bitmap of a memory context is counted by createCompatibleDC, not here.
DCHandle addContext(std::unique_ptr<DCRecord> record) {
  record->pen = stockPen(BLACK_PEN);
  record->brush = stockBrush(WHITE_BRUSH);
  record->font = stockFont(SYSTEM_FONT);
  if (PenRecord* p = S().pens.find(record->pen)) ++p->selections;
  if (BrushRecord* b = S().brushes.find(record->brush)) ++b->selections;
  if (FontRecord* f = S().fonts.find(record->font)) ++f->selections;
  return S().contexts.add(std::move(record));
}

// Takes back one selection and carries out a delayed delete when the last one goes. A pen selected
// in two contexts and then deleted stays at count 2 with deletePending set; the first release
// makes it 1, the second makes it 0 and removes the record.
template <typename Record, typename Handle>
void releaseSelection(HandleTable<Record, Handle>& table, Handle handle) {
  Record* record = table.find(handle);
  if (!record) return;
  if (record->selections > 0) --record->selections;
  if (record->selections == 0 && record->deletePending) table.remove(handle);
}

// Deletes at once when nothing has the object selected, and otherwise only marks it, leaving the
// removal to releaseSelection. All three cases of a known handle return true; false means the
// handle was not in the table.
template <typename Record, typename Handle>
bool deleteFrom(HandleTable<Record, Handle>& table, Handle handle) {
  Record* record = table.find(handle);
  if (!record) return false;
  // The test is compiled only for record types that have a stock member, so the template also
  // accepts types without one. Deleting a stock object reports success and changes nothing, since
  // other contexts and the stock caches go on using its handle.
  if constexpr (requires { record->stock; }) {
    if (record->stock) return true;
  }
  if (record->selections > 0) {
    // From here on swapSelection refuses the object, so its count can only fall.
    record->deletePending = true;
    return true;
  }
  table.remove(handle);
  return true;
}

// An XftDraw is bound to one drawable, while a memory context changes drawable whenever another
// bitmap is selected. The cached object is therefore checked against the current drawable and
// rebuilt when they differ. A context without a drawable gives null.
XftDraw* xftOf(DCRecord& dc) {
  if (!dc.drawable) return nullptr;
  if (dc.xft && dc.xftDrawable == dc.drawable) return dc.xft;
  if (dc.xft) XftDrawDestroy(dc.xft);
  dc.xft = XftDrawCreate(S().display, dc.drawable, S().visual, S().colormap);
  dc.xftDrawable = dc.drawable;
  return dc.xft;
}

// Xor is the one mix mode with an effect of its own; any other value stored by setROP2 draws as a
// plain copy.
int function(const DCRecord& dc) { return dc.rop == R2_XORPEN ? GXxor : GXcopy; }

// Sets the context's GC for outlines; false when the pen draws nothing.
bool usePen(DCRecord& dc) {
  PenRecord* pen = S().pens.find(dc.pen);
  // A context without a GC counts as a pen that draws nothing, so the shape functions need no test
  // of their own for it.
  if (!pen || pen->style == PS_NULL || !dc.gc) return false;
  Display* display = S().display;
  XGCValues values{};
  values.foreground = pixelOf(pen->colour);
  values.function = function(dc);
  // Width 0 asks the X server for its fast one-pixel line. Wider pens keep their width and get
  // round ends, while thin ones leave out the end pixel.
  values.line_width = pen->width <= 1 ? 0 : pen->width;
  // LineOnOffDash draws only the dashes, so the gaps keep whatever was on the drawable before.
  values.line_style = pen->style == PS_SOLID ? LineSolid : LineOnOffDash;
  values.cap_style = pen->width <= 1 ? CapNotLast : CapRound;
  values.fill_style = FillSolid;
  XChangeGC(display, dc.gc, GCForeground | GCFunction | GCLineWidth | GCLineStyle | GCCapStyle | GCFillStyle, &values);
  // Each list alternates drawn and skipped lengths in pixels. The dash-dot list draws 9, skips 6,
  // draws 3 and skips 6, so it repeats every 24 pixels whatever the pen's width.
  static const char dash[] = {18, 6};
  static const char dot[] = {3, 3};
  static const char dashDot[] = {9, 6, 3, 6};
  switch (pen->style) {
    case PS_DASH: XSetDashes(display, dc.gc, 0, dash, 2); break;
    case PS_DOT: XSetDashes(display, dc.gc, 0, dot, 2); break;
    case PS_DASHDOT: XSetDashes(display, dc.gc, 0, dashDot, 4); break;
    default: break;
  }
  return true;
}

// Pen and brush share the context's single GC, so each function loads its own colour right before
// it draws and can't count on what the other left there. False means there is nothing to fill: no
// such brush, a hollow one, or no GC.
bool useBrush(DCRecord& dc) {
  BrushRecord* brush = S().brushes.find(dc.brush);
  if (!brush || brush->hollow || !dc.gc) return false;
  XGCValues values{};
  values.foreground = pixelOf(brush->colour);
  values.function = function(dc);
  values.fill_style = FillSolid;
  XChangeGC(S().display, dc.gc, GCForeground | GCFunction | GCFillStyle, &values);
  return true;
}

// XPoint holds 16-bit coordinates. Rounding and clamping turns 40000 into 32767, where a bare cast
// would wrap it to -25536 and send the line to the opposite side.
short clampShort(double v) { return static_cast<short>(std::clamp(std::lround(v), -32767L, 32767L)); }

// A negative count gives an empty list, which strokePoints and fillPoints then ignore.
std::vector<XPoint> toX(const Point* points, int count) {
  std::vector<XPoint> out(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) out[i] = {clampShort(points[i].x), clampShort(points[i].y)};
  return out;
}

// Draws the points as one connected line in the selected pen. It doesn't close the figure, so
// callers with closed shapes repeat the first point at the end.
void strokePoints(DCRecord& dc, const std::vector<XPoint>& points) {
  if (points.size() < 2 || !usePen(dc)) return;
  XDrawLines(S().display, dc.drawable, dc.gc, const_cast<XPoint*>(points.data()), static_cast<int>(points.size()),
             CoordModeOrigin);
}

// Fills the area with the selected brush; fewer than three points enclose nothing. X joins the
// last point to the first by itself when filling. Complex permits outlines that cross themselves,
// and under the GC's default even-odd rule doubly covered parts stay unfilled.
void fillPoints(DCRecord& dc, const std::vector<XPoint>& points) {
  if (points.size() < 3 || !useBrush(dc)) return;
  XFillPolygon(S().display, dc.drawable, dc.gc, const_cast<XPoint*>(points.data()), static_cast<int>(points.size()),
               Complex, CoordModeOrigin);
}

// Points along the ellipse in the box from the radial of the start point counter-clockwise
// (on the screen) to the radial of the end point.
std::vector<XPoint> arcPoints(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  // Corners may come in either order; the size formulas below need left and top to be the smaller
  // values.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // The right and bottom edges lie outside the figure, hence the minus one. A box from 0 to 11
  // gives radius 5 and centre 5, so the curve covers columns 0 to 10.
  double rx = (right - left - 1) / 2.0, ry = (bottom - top - 1) / 2.0;
  double cx = left + rx, cy = top + ry;
  // A box one pixel wide or less would give a radius of zero or below, and the radii are divisors
  // further down.
  if (rx < 0.5) rx = 0.5;
  if (ry < 0.5) ry = 0.5;
  // Screen y grows downwards, so it is subtracted from the centre to make angles run
  // counter-clockwise. Dividing by the radii turns the direction of the point into the ellipse's
  // own parameter, so the curve starts where the radial crosses it even when the box isn't square.
  double start = std::atan2((cy - ys) / ry, (xs - cx) / rx);
  double end = std::atan2((cy - ye) / ry, (xe - cx) / rx);
  double sweep = end - start;
  // The sweep is brought above 0 and up to a full turn. A start at 90 degrees and an end at 0
  // first give -90, which becomes 270; equal radials give 0, which becomes the whole ellipse.
  const double twoPi = 2 * M_PI;
  while (sweep <= 0) sweep += twoPi;
  while (sweep > twoPi) sweep -= twoPi;
  // About one step for every two pixels of curve, measured on the larger radius, and never fewer
  // than 8. A full circle of radius 100 gets 315 steps.
  int steps = std::max(8, static_cast<int>(std::ceil(sweep * std::max(rx, ry) / 2)));
  std::vector<XPoint> points;
  points.reserve(static_cast<std::size_t>(steps) + 1);
  // Both ends are included, so there is one point more than there are steps.
  for (int i = 0; i <= steps; ++i) {
    double a = start + sweep * i / steps;
    points.push_back({clampShort(cx + rx * std::cos(a)), clampShort(cy - ry * std::sin(a))});
  }
  return points;
}

// Flattens a chain of cubic curves. The points come in threes, two control points and an end
// point, and each end point is the start of the next curve. A group with fewer than three points
// at the end is ignored.
std::vector<XPoint> bezierPoints(Point from, const Point* points, int count) {
  std::vector<XPoint> out;
  out.push_back({clampShort(from.x), clampShort(from.y)});
  for (int i = 0; i + 2 < count; i += 3) {
    Point p0 = from, p1 = points[i], p2 = points[i + 1], p3 = points[i + 2];
    // The length of the path through the control points is never shorter than the curve, so it
    // serves as a cheap estimate. One step per three pixels, kept between 4 and 400: a length of
    // 300 gives 100 steps.
    double length = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                    std::hypot(p3.x - p2.x, p3.y - p2.y);
    int steps = std::clamp(static_cast<int>(length / 3), 4, 400);
    // Counting starts at 1 because the start point is already in the list, either from before the
    // loop or as the end of the previous curve.
    for (int k = 1; k <= steps; ++k) {
      double t = static_cast<double>(k) / steps, u = 1 - t;
      double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
      double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
      out.push_back({clampShort(x), clampShort(y)});
    }
    from = p3;
  }
  return out;
}

std::vector<XPoint> roundRectPoints(int left, int top, int right, int bottom, int cw, int ch) {
  int w = right - left - 1, h = bottom - top - 1;
  // The corner sizes are full ellipse widths and heights, so they are halved, then limited to half
  // the box so that opposite corners can't overlap. A box 100 across with a corner width of 20
  // gets a radius of 10; a corner width of 300 gets 50.
  double rx = std::clamp(cw / 2.0, 0.0, w / 2.0), ry = std::clamp(ch / 2.0, 0.0, h / 2.0);
  std::vector<XPoint> points;
  // Adds a quarter ellipse that runs counter-clockwise from the given angle. The four calls go top
  // right, top left, bottom left, bottom right, and the straight sides arise from joining the end
  // of one corner to the start of the next.
  auto corner = [&](double cx, double cy, double from) {
    int steps = std::max(2, static_cast<int>(std::max(rx, ry)));
    for (int i = 0; i <= steps; ++i) {
      double a = from + (M_PI / 2) * i / steps;
      points.push_back({clampShort(cx + rx * std::cos(a)), clampShort(cy - ry * std::sin(a))});
    }
  };
  corner(left + w - rx, top + ry, 0);
  corner(left + rx, top + ry, M_PI / 2);
  corner(left + rx, top + h - ry, M_PI);
  corner(left + w - rx, top + h - ry, 3 * M_PI / 2);
  // Closes the outline for strokePoints, which doesn't do it by itself.
  points.push_back(points.front());
  return points;
}

// Decides how measure and drawString read a string. The character count and width that fontconfig
// also returns are not needed.
bool validUtf8(const std::string& text) {
  if (text.empty()) return true;
  int characters = 0, width = 0;
  return FcUtf8Len(reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()), &characters, &width) !=
         0;
}

// Text that isn't valid UTF-8 is measured byte by byte, each byte as one character code.
// drawString makes the same choice with the same test; if the two differed, measured widths would
// no longer fit the drawn text.
void measure(XftFont* font, const std::string& text, XGlyphInfo& info) {
  Display* display = S().display;
  if (validUtf8(text))
    XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()),
                       &info);
  else
    XftTextExtents8(display, font, reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()), &info);
}

// Multiplying by 257 spreads an 8-bit value over the full 16 bits: 255 becomes 65535 and 128
// becomes 32896. The colour is opaque, and the caller gives it back with XftColorFree.
XftColor xftColour(ColorRef colour) {
  XRenderColor rc{static_cast<unsigned short>(redOf(colour) * 257), static_cast<unsigned short>(greenOf(colour) * 257),
                  static_cast<unsigned short>(blueOf(colour) * 257), 0xFFFF};
  XftColor out{};
  XftColorAllocValue(S().display, S().visual, S().colormap, &rc, &out);
  return out;
}

// The position is the start of the baseline, not the top left corner of the text.
void drawString(XftDraw* draw, XftFont* font, ColorRef colour, int x, int y, const std::string& text) {
  XftColor c = xftColour(colour);
  if (validUtf8(text))
    XftDrawStringUtf8(draw, &c, font, x, y, reinterpret_cast<const FcChar8*>(text.data()),
                      static_cast<int>(text.size()));
  else
    XftDrawString8(draw, &c, font, x, y, reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()));
  XftColorFree(S().display, S().visual, S().colormap, &c);
}

// The rectangle must lie inside the drawable, or the X server answers with an error instead of a
// picture; callers run clipSource first for that reason. The caller frees the image with
// XDestroyImage.
XImage* readImage(DCRecord& dc, int x, int y, int width, int height) {
  if (!dc.drawable || width <= 0 || height <= 0) return nullptr;
  return XGetImage(S().display, dc.drawable, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                   AllPlanes, ZPixmap);
}

// The part of a source rectangle that lies on the source surface, with the matching
// shift of the target position.
bool clipSource(DCRecord& source, int& x, int& y, int& width, int& height, int& sx, int& sy) {
  // The size of the surface depends on the kind of context: the selected bitmap, the window's
  // client area or the whole screen. A printer context has nothing to read back, so it gives
  // false.
  int sw = 0, sh = 0;
  if (source.kind == DCKind::Memory) {
    BitmapRecord* bitmap = S().bitmaps.find(source.bitmap);
    if (!bitmap) return false;
    sw = bitmap->width;
    sh = bitmap->height;
  } else if (source.kind == DCKind::Window) {
    WindowRecord* window = findWindow(source.window);
    if (!window) return false;
    sw = window->clientWidth;
    sh = window->clientHeight;
  } else if (source.kind == DCKind::Screen) {
    sw = DisplayWidth(S().display, S().screen);
    sh = DisplayHeight(S().display, S().screen);
  } else {
    return false;
  }
  // Cutting off the part left of the surface moves the target by the same amount. With sx -5, x
  // 100 and width 20 the result is sx 0, x 105 and width 15. The next line does the same for the
  // top.
  if (sx < 0) { x -= sx; width += sx; sx = 0; }
  if (sy < 0) { y -= sy; height += sy; sy = 0; }
  width = std::min(width, sw - sx);
  height = std::min(height, sh - sy);
  // False covers both a source that can't be read and a rectangle wholly outside it, so callers
  // can't tell the two apart.
  return width > 0 && height > 0;
}

}  // namespace

// The context draws on the window's client drawable, so its coordinates count from the corner of
// the client area. An unknown window gives null.
DCHandle createWindowDC(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  if (!record) return nullptr;
  auto dc = std::make_unique<DCRecord>();
  dc->kind = DCKind::Window;
  dc->window = window;
  dc->drawable = record->client;
  dc->gc = makeGC(record->client);
  return addContext(std::move(dc));
}

// Only the page measurements are filled in, with no drawable or GC made. The shape helpers, which
// test for those, draw nothing on such a context; pictures reach it through cairo in stretchBlt.
DCHandle createPrinterDC(int pageWidth, int pageHeight, int dotsPerInchX, int dotsPerInchY) {
  State* s = state();
  if (!s) return nullptr;
  auto dc = std::make_unique<DCRecord>();
  dc->kind = DCKind::Printer;
  dc->pageWidth = pageWidth;
  dc->pageHeight = pageHeight;
  dc->dotsPerInchX = dotsPerInchX;
  dc->dotsPerInchY = dotsPerInchY;
  return addContext(std::move(dc));
}

// Uses a GC of its own, so contexts on the same drawable keep their settings. The early return
// matters because a negative width would turn into a huge one when cast to unsigned.
void fillSolid(Drawable drawable, const Rect& rect, ColorRef colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  GC gc = makeGC(drawable);
  XSetForeground(S().display, gc, pixelOf(colour));
  XFillRectangle(S().display, drawable, gc, rect.left, rect.top, static_cast<unsigned>(rect.width()),
                 static_cast<unsigned>(rect.height()));
  XFreeGC(S().display, gc);
}

void frameSolid(Drawable drawable, const Rect& rect, ColorRef colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  GC gc = makeGC(drawable);
  XSetForeground(S().display, gc, pixelOf(colour));
  // XDrawRectangle covers one pixel more than the size it is given, so one is taken off to keep
  // the frame inside the rectangle. A width of 10 puts the right side at left + 9.
  XDrawRectangle(S().display, drawable, gc, rect.left, rect.top, static_cast<unsigned>(rect.width() - 1),
                 static_cast<unsigned>(rect.height() - 1));
  XFreeGC(S().display, gc);
}

// Thin lines stop one pixel short of x2, y2. drawEdge relies on this when it passes the exclusive
// right and bottom edges as end points.
void lineSolid(Drawable drawable, int x1, int y1, int x2, int y2, ColorRef colour, int width) {
  GC gc = makeGC(drawable);
  XSetForeground(S().display, gc, pixelOf(colour));
  XSetLineAttributes(S().display, gc, width <= 1 ? 0 : width, LineSolid, width <= 1 ? CapNotLast : CapRound,
                     JoinRound);
  XDrawLine(S().display, drawable, gc, x1, y1, x2, y2);
  XFreeGC(S().display, gc);
}

// Makes an XftDraw for this one call, so it works on a drawable that has no context. drawText is
// the counterpart that uses the one cached in a context.
void drawUiText(Drawable drawable, XftFont* font, int x, int baseline, const std::string& text, ColorRef colour) {
  if (!font || text.empty()) return;
  XftDraw* draw = XftDrawCreate(S().display, drawable, S().visual, S().colormap);
  drawString(draw, font, colour, x, baseline, text);
  XftDrawDestroy(draw);
}

// Gives the advance, meaning how far the pen moves, rather than the extent of the ink, so strings
// laid end to end by this width are spaced as one text.
int textWidth(XftFont* font, const std::string& text) {
  if (!font || text.empty()) return 0;
  XGlyphInfo info{};
  measure(font, text, info);
  return info.xOff;
}

// Font and colour come from the caller, and y is the baseline; the context's selected font, text
// colour and alignment play no part.
void drawText(DCHandle dc, XftFont* font, int x, int y, const std::string& text, ColorRef colour) {
  DCRecord* record = findDC(dc);
  if (!record || !font) return;
  if (XftDraw* draw = xftOf(*record)) drawString(draw, font, colour, x, y, text);
}

}  // namespace detail

// ---- objects ----

PenHandle createPen(int style, int width, ColorRef colour) {
  State* s = state();
  // The range test relies on the pen styles being consecutive numbers from PS_SOLID up to PS_NULL.
  if (!s || style < PS_SOLID || style > PS_NULL) return nullptr;
  auto pen = std::make_unique<PenRecord>();
  pen->style = style;
  pen->width = std::clamp(width, 0, 1000);
  // Only the 24 colour bits are kept; whatever the caller had in the top byte is dropped.
  pen->colour = colour & 0xFFFFFF;
  return s->pens.add(std::move(pen));
}

BrushHandle createSolidBrush(ColorRef colour) {
  State* s = state();
  if (!s) return nullptr;
  auto brush = std::make_unique<BrushRecord>();
  brush->colour = colour & 0xFFFFFF;
  return s->brushes.add(std::move(brush));
}

// The unnamed parameters have no effect on the font. Weights collapse to two: 600 and above ask
// for bold, anything lower for regular.
FontHandle createFont(int height, int, int escapement, int, int weight, bool italic, bool underline, bool,
                      const char* face) {
  State* s = state();
  if (!s) return nullptr;
  // The sign of the height is ignored, so -16 and 16 both ask for 16 pixels. A height of 0 becomes
  // 1.
  int pixels = std::clamp(std::abs(height), 1, 2000);
  // The escapement counts tenths of a degree, so 900 is a quarter turn.
  double angle = escapement / 10.0 * M_PI / 180.0;
  FcMatrix matrix;
  FcMatrixInit(&matrix);
  // Whole turns such as 0, 3600 or -3600 count as unrotated, and the font is then opened without a
  // matrix.
  bool rotated = escapement % 3600 != 0;
  if (rotated) FcMatrixRotate(&matrix, std::cos(angle), std::sin(angle));
  XftFont* font = openFont(face, pixels, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR,
                           italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN, rotated ? &matrix : nullptr);
  if (!font) return nullptr;
  auto record = std::make_unique<FontRecord>();
  // The record takes the font over, and its destructor closes it.
  record->font = font;
  record->height = pixels;
  record->escapement = escapement;
  record->underline = underline;
  return s->fonts.add(std::move(record));
}

// The context is ignored because createBitmap gives its pixmaps the display's depth whatever is
// asked for.
BitmapHandle createCompatibleBitmap(DCHandle, int width, int height) { return createBitmap(width, height, 1, 32); }

// Planes and bit count are ignored and the display's depth is used. XCopyArea needs equal depths
// on both sides, so this is what lets bitmaps and windows be copied to each other.
BitmapHandle createBitmap(int width, int height, int, int) {
  State* s = state();
  if (!s) return nullptr;
  // Besides the limit on each side there is one on the area, 67108864 pixels: 8000 by 8000 passes,
  // 10000 by 10000 doesn't. The product is worked out in long long so that it can't overflow.
  if (width < 0 || height < 0 || width > 32767 || height > 32767 ||
      static_cast<long long>(width) * height > (1LL << 26)) {
    recordError(8, "The bitmap is too large");
    return nullptr;
  }
  auto record = std::make_unique<BitmapRecord>();
  record->width = width;
  record->height = height;
  // X refuses a pixmap with a side of 0, so an empty bitmap gets a one-pixel side instead. The
  // record keeps the size that was asked for, which getBitmapSize reports.
  record->pixmap = XCreatePixmap(s->display, s->root, static_cast<unsigned>(std::max(width, 1)),
                                 static_cast<unsigned>(std::max(height, 1)), static_cast<unsigned>(s->depth));
  if (!record->pixmap) return nullptr;
  return s->bitmaps.add(std::move(record));
}

// The entries are copied, so the caller's array may go away afterwards.
PaletteHandle createPalette(const PaletteEntry* entries, int count) {
  State* s = state();
  if (!s || !entries || count <= 0 || count > 65536) return nullptr;
  auto record = std::make_unique<PaletteRecord>();
  record->entries.assign(entries, entries + count);
  return s->palettes.add(std::move(record));
}

// Each stock pen is made the first time it is asked for and then found by its number, so repeated
// calls return the same handle. A number other than WHITE_PEN or NULL_PEN gives a solid black pen.
PenHandle stockPen(int which) {
  State* s = state();
  if (!s) return nullptr;
  auto it = s->stockPens.find(which);
  if (it != s->stockPens.end()) return it->second;
  auto pen = std::make_unique<PenRecord>();
  pen->stock = true;
  pen->style = which == NULL_PEN ? PS_NULL : PS_SOLID;
  pen->colour = which == WHITE_PEN ? rgb(255, 255, 255) : 0;
  PenHandle handle = s->pens.add(std::move(pen));
  s->stockPens[which] = handle;
  return handle;
}

// Cached by number in the same way as stockPen. The hollow mark is what makes useBrush and
// fillRect paint nothing with NULL_BRUSH.
BrushHandle stockBrush(int which) {
  State* s = state();
  if (!s) return nullptr;
  auto it = s->stockBrushes.find(which);
  if (it != s->stockBrushes.end()) return it->second;
  auto brush = std::make_unique<BrushRecord>();
  brush->stock = true;
  brush->hollow = which == NULL_BRUSH;
  brush->colour = which == WHITE_BRUSH ? rgb(255, 255, 255) : 0;
  BrushHandle handle = s->brushes.add(std::move(brush));
  s->stockBrushes[which] = handle;
  return handle;
}

// The argument is ignored: every stock font number gives the same 13-pixel sans-serif font.
FontHandle stockFont(int) {
  State* s = state();
  if (!s) return nullptr;
  if (!s->systemFont) {
    auto record = std::make_unique<FontRecord>();
    // Opened separately instead of borrowing the pointer from uiFont, because the record closes
    // its font when destroyed and would take the shared one with it.
    record->font = openFont("sans-serif", 13, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, nullptr);
    record->height = 13;
    record->stock = true;
    s->systemFont = s->fonts.add(std::move(record));
  }
  return s->systemFont;
}

bool deleteObject(PenHandle pen) { return state() && deleteFrom(S().pens, pen); }
bool deleteObject(BrushHandle brush) {
  if (!state()) return false;
  // System colour brushes are shared, so a request to delete one reports success and leaves it
  // alone.
  for (auto& [index, handle] : S().sysBrushes)
    if (handle == brush) return true;
  return deleteFrom(S().brushes, brush);
}
bool deleteObject(FontHandle font) { return state() && deleteFrom(S().fonts, font); }
bool deleteObject(BitmapHandle bitmap) { return state() && deleteFrom(S().bitmaps, bitmap); }
bool deleteObject(PaletteHandle palette) {
  if (!state()) return false;
  PaletteRecord* record = S().palettes.find(palette);
  if (!record) return false;
  // Same delayed delete as in deleteFrom: a selected palette is only marked, and goes when its
  // last selection is released.
  if (record->selections > 0) record->deletePending = true;
  else S().palettes.remove(palette);
  return true;
}

// Both outputs are left untouched when the bitmap isn't found.
bool getBitmapSize(BitmapHandle bitmap, int& width, int& height) {
  BitmapRecord* record = state() ? S().bitmaps.find(bitmap) : nullptr;
  if (!record) return false;
  width = record->width;
  height = record->height;
  return true;
}

// ---- contexts ----

DCHandle createCompatibleDC(DCHandle) {
  State* s = state();
  if (!s) return nullptr;
  auto dc = std::make_unique<DCRecord>();
  dc->kind = DCKind::Memory;
  BitmapHandle bitmap = stockBitmap();
  BitmapRecord* bitmapRecord = s->bitmaps.find(bitmap);
  dc->bitmap = bitmap;
  // Counted here because addContext doesn't know about bitmaps; deleteDC or the next selectObject
  // takes the count back.
  ++bitmapRecord->selections;
  dc->drawable = bitmapRecord->pixmap;
  // This GC stays usable after another bitmap is selected, since every bitmap's pixmap is made
  // with the same root and depth.
  dc->gc = makeGC(bitmapRecord->pixmap);
  return addContext(std::move(dc));
}

DCHandle getScreenDC() {
  State* s = state();
  if (!s) return nullptr;
  auto dc = std::make_unique<DCRecord>();
  dc->kind = DCKind::Screen;
  dc->drawable = s->root;
  dc->gc = makeGC(s->root);
  // Drawing on the root window normally stops at the edges of the windows above it. With this mode
  // the shapes go across them, as expected of a context for the whole screen.
  XSetSubwindowMode(s->display, dc->gc, IncludeInferiors);
  return addContext(std::move(dc));
}

bool deleteDC(DCHandle dc) {
  DCRecord* record = findDC(dc);
  if (!record) return false;
  State& s = S();
  // The handles are copied out first because the record is gone once the context leaves its table.
  PenHandle pen = record->pen;
  BrushHandle brush = record->brush;
  FontHandle font = record->font;
  BitmapHandle bitmap = record->bitmap;
  PaletteHandle palette = record->palette;
  // A window that holds this context as its own must forget it, or it would go on handing out a
  // dead handle.
  if (WindowRecord* window = findWindow(record->window))
    if (window->ownDC == dc) window->ownDC = nullptr;
  // The context goes before its selections are released, so a bitmap waiting for deletion loses
  // its pixmap only when no context draws on it any more.
  s.contexts.remove(dc);
  releaseSelection(s.pens, pen);
  releaseSelection(s.brushes, brush);
  releaseSelection(s.fonts, font);
  releaseSelection(s.bitmaps, bitmap);
  if (PaletteRecord* p = s.palettes.find(palette)) {
    if (p->selections > 0) --p->selections;
    if (p->selections == 0 && p->deletePending) s.palettes.remove(palette);
  }
  return true;
}

// Common part of selecting an object: checks the new handle, counts it, stores it and releases the
// old one. Null means the handle is unknown or marked for deletion, and the slot is then
// unchanged.
template <typename Record, typename Handle>
static Handle swapSelection(HandleTable<Record, Handle>& table, Handle& slot, Handle handle) {
  Record* record = table.find(handle);
  if (!record || record->deletePending) return nullptr;
  Handle old = slot;
  // Selecting the object already in the slot must leave the count alone, since the context still
  // holds it only once.
  if (old == handle) return old;
  ++record->selections;
  slot = handle;
  // If the old object was waiting for deletion and this was its last selection, it is destroyed
  // here. The handle returned then finds nothing, and selecting it again fails.
  releaseSelection(table, old);
  return old;
}

// Only the handle stored in the context changes. The GC picks up the new pen when usePen runs for
// the next outline, so nothing is sent to the X server here.
PenHandle selectObject(DCHandle dc, PenHandle pen) {
  DCRecord* record = findDC(dc);
  return record ? swapSelection(S().pens, record->pen, pen) : nullptr;
}

BrushHandle selectObject(DCHandle dc, BrushHandle brush) {
  DCRecord* record = findDC(dc);
  return record ? swapSelection(S().brushes, record->brush, brush) : nullptr;
}

FontHandle selectObject(DCHandle dc, FontHandle font) {
  DCRecord* record = findDC(dc);
  return record ? swapSelection(S().fonts, record->font, font) : nullptr;
}

// Only memory contexts draw on a bitmap; for windows, the screen and printers the call fails.
BitmapHandle selectObject(DCHandle dc, BitmapHandle bitmap) {
  DCRecord* record = findDC(dc);
  if (!record || record->kind != DCKind::Memory) return nullptr;
  BitmapRecord* bitmapRecord = S().bitmaps.find(bitmap);
  if (!bitmapRecord) return nullptr;
  BitmapHandle old = swapSelection(S().bitmaps, record->bitmap, bitmap);
  if (!old) return nullptr;
  // Later drawing has to go to the new pixmap. The cached XftDraw still points at the old one
  // until xftOf notices the difference.
  record->drawable = bitmapRecord->pixmap;
  return old;
}

PaletteHandle selectPalette(DCHandle dc, PaletteHandle palette, bool) {
  DCRecord* record = findDC(dc);
  PaletteRecord* paletteRecord = state() ? S().palettes.find(palette) : nullptr;
  if (!record || !paletteRecord) return nullptr;
  PaletteHandle old = record->palette;
  // The new palette is counted before the old one is released. When both are the same, the count
  // goes from 1 to 2 and back to 1, and never reaches the 0 that could remove it.
  ++paletteRecord->selections;
  record->palette = palette;
  if (PaletteRecord* oldRecord = S().palettes.find(old)) {
    if (oldRecord->selections > 0) --oldRecord->selections;
    if (oldRecord->selections == 0 && oldRecord->deletePending) S().palettes.remove(old);
  }
  return old;
}

// No entries are ever mapped, because colours are turned into pixels directly and not through the
// palette. A valid context gives 0, an unknown one -1.
int realizePalette(DCHandle dc) { return findDC(dc) ? 0 : -1; }

int getDeviceCaps(DCHandle dc, int index) {
  DCRecord* record = findDC(dc);
  if (!record) return 0;
  if (record->kind == DCKind::Printer) {
    switch (index) {
      case HORZRES: return record->pageWidth;
      case VERTRES: return record->pageHeight;
      case BITSPIXEL: return 24;
      case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
      case LOGPIXELSX: return record->dotsPerInchX;
      case LOGPIXELSY: return record->dotsPerInchY;
      default: return 0;
    }
  }
  switch (index) {
    // Every context that isn't a printer reports the size of the whole screen, even one on a small
    // bitmap or window.
    case HORZRES: return DisplayWidth(S().display, S().screen);
    case VERTRES: return DisplayHeight(S().display, S().screen);
    // Depths above 16 are reported as 32, so the common 24-bit display answers 32; lower depths
    // are reported as they are.
    case BITSPIXEL: return S().depth > 16 ? 32 : S().depth;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    // Fixed at 96 for both directions, whatever the monitor's real resolution is.
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

// The mode is stored as given and takes effect when usePen or useBrush next loads the GC. 0 means
// the context is unknown.
int setROP2(DCHandle dc, int mode) {
  DCRecord* record = findDC(dc);
  if (!record) return 0;
  int old = record->rop;
  record->rop = mode;
  return old;
}

int getROP2(DCHandle dc) {
  DCRecord* record = findDC(dc);
  return record ? record->rop : 0;
}

ColorRef setTextColor(DCHandle dc, ColorRef colour) {
  DCRecord* record = findDC(dc);
  // Can't be mistaken for an earlier colour set through this function, because stored colours have
  // their top byte cleared.
  if (!record) return 0xFFFFFFFF;
  ColorRef old = record->textColour;
  record->textColour = colour & 0xFFFFFF;
  return old;
}

ColorRef setBkColor(DCHandle dc, ColorRef colour) {
  DCRecord* record = findDC(dc);
  if (!record) return 0xFFFFFFFF;
  ColorRef old = record->backColour;
  record->backColour = colour & 0xFFFFFF;
  return old;
}

int setBkMode(DCHandle dc, int mode) {
  DCRecord* record = findDC(dc);
  // Any mode other than the two known ones is refused, and the old mode stays. The setting matters
  // to textOut, which paints a box behind the text when it is OPAQUE.
  if (!record || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = record->backMode;
  record->backMode = mode;
  return old;
}

// The flags are stored unchecked; textOut works out what they mean for the position of the text.
unsigned setTextAlign(DCHandle dc, unsigned align) {
  DCRecord* record = findDC(dc);
  if (!record) return 0xFFFFFFFF;
  unsigned old = record->textAlign;
  record->textAlign = align;
  return old;
}

unsigned getTextAlign(DCHandle dc) {
  DCRecord* record = findDC(dc);
  return record ? record->textAlign : 0xFFFFFFFF;
}

// ---- drawing ----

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
  if (usePen(*record))
    XDrawLine(S().display, record->drawable, record->gc, record->position.x, record->position.y, x, y);
  // The position moves even when the pen draws nothing. The end pixel left out by a thin pen is
  // drawn by the next line that starts here.
  record->position = {x, y};
  return true;
}

// Neither uses nor moves the current position, unlike polylineTo.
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
  // The current position becomes the first point, so a single point from the caller is already
  // enough for a line.
  xs.insert(xs.begin(), {clampShort(record->position.x), clampShort(record->position.y)});
  strokePoints(*record, xs);
  record->position = points[count - 1];
  return true;
}

// All the lines lie one after another in a single array, and counts cuts it up: counts of 3 and 2
// use points 0 to 2 and then 3 to 4. A negative count ends the call with false, but the lines
// before it have been drawn.
bool polyPolyline(DCHandle dc, const Point* points, const int* counts, int polylines) {
  DCRecord* record = findDC(dc);
  if (!record || !points || !counts || polylines < 0) return false;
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
  // One start point and three more for each curve, so 4, 7 or 10 points are accepted and 5 or 6
  // are not.
  if (!record || !points || count < 4 || (count - 1) % 3 != 0) return false;
  strokePoints(*record, bezierPoints(points[0], points + 1, count - 1));
  return true;
}

bool polyBezierTo(DCHandle dc, const Point* points, int count) {
  DCRecord* record = findDC(dc);
  // The current position serves as the start point, so the count must be a multiple of three.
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
  // Putting the current position in front adds a straight line from there to the start of the arc.
  points.insert(points.begin(), {clampShort(record->position.x), clampShort(record->position.y)});
  strokePoints(*record, points);
  // The new position is the last point of the arc as drawn, already rounded to whole pixels.
  record->position = {points.back().x, points.back().y};
  return true;
}

bool ellipse(DCHandle dc, int left, int top, int right, int bottom) {
  DCRecord* record = findDC(dc);
  if (!record || !record->drawable) return false;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // X covers one pixel more than the width and height it is given, so one is taken off to keep the
  // right and bottom edges outside the figure.
  unsigned w = static_cast<unsigned>(std::max(right - left - 1, 0));
  unsigned h = static_cast<unsigned>(std::max(bottom - top - 1, 0));
  // Angles are counted in 64ths of a degree. The fill comes first so that the outline ends up on
  // top of it.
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
  // Whether there will be an outline has to be known before the fill, because it decides how large
  // the filled area is.
  bool pen = S().pens.find(record->pen) && S().pens.find(record->pen)->style != PS_NULL;
  if (useBrush(*record)) {
    // With an outline only the inside is filled, so a 10 by 10 rectangle fills 8 by 8. Border
    // pixels are then touched once with a thin pen, which matters in xor mode, where a second pass
    // would undo part of the first. A rectangle 2 pixels thick or less has no inside.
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
    // An outline one pixel thick would run back over itself and cancel out in xor mode, so it is
    // drawn as a solid bar in the pen's colour, which usePen has just loaded.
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
  // Filled before it is stroked, so the outline isn't covered by the brush.
  fillPoints(*record, points);
  strokePoints(*record, points);
  return true;
}

bool polygon(DCHandle dc, const Point* points, int count) {
  DCRecord* record = findDC(dc);
  if (!record || !points || count < 2) return false;
  std::vector<XPoint> xs = toX(points, count);
  fillPoints(*record, xs);
  // The repeated first point closes the outline. It is added after the fill, which closes itself.
  xs.push_back(xs.front());
  strokePoints(*record, xs);
  return true;
}

// Cuts the array up by counts, as polyPolyline does. Each polygon is filled by itself, so one
// lying inside another is painted over it and doesn't make a hole.
bool polyPolygon(DCHandle dc, const Point* points, const int* counts, int polygons) {
  if (!points || !counts || polygons < 0) return false;
  int offset = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 0) return false;
    polygon(dc, points + offset, counts[i]);
    offset += counts[i];
  }
  return true;
}

// Paints with the brush passed in, not the selected one, and as a plain copy even when the context
// is set to xor.
bool fillRect(DCHandle dc, const Rect& rect, BrushHandle brush) {
  DCRecord* record = findDC(dc);
  BrushRecord* brushRecord = state() ? S().brushes.find(brush) : nullptr;
  if (!record || !brushRecord || !record->gc) return false;
  // Nothing to paint counts as success.
  if (brushRecord->hollow || rect.right <= rect.left || rect.bottom <= rect.top) return true;
  if (record->kind == DCKind::Printer) return false;
  XGCValues values{};
  values.foreground = pixelOf(brushRecord->colour);
  values.function = GXcopy;
  values.fill_style = FillSolid;
  XChangeGC(S().display, record->gc, GCForeground | GCFunction | GCFillStyle, &values);
  XFillRectangle(S().display, record->drawable, record->gc, rect.left, rect.top, static_cast<unsigned>(rect.width()),
                 static_cast<unsigned>(rect.height()));
  return true;
}

bool drawEdge(DCHandle dc, Rect& rect, unsigned edge, unsigned flags) {
  DCRecord* record = findDC(dc);
  if (!record || !record->drawable) return false;
  Drawable d = record->drawable;
  // Draws the sides named in flags, with one colour for top and left and another for bottom and
  // right, which gives the raised or sunken look. End coordinates are exclusive, as lineSolid
  // leaves out the last pixel.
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
    // The inner line goes one pixel further in. With both lines, a rectangle of 0, 0, 20, 20 ends
    // up as 2, 2, 18, 18.
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (edge & BDR_RAISEDINNER) {
    sides(r, theme::light, rgb(222, 218, 214));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  } else if (edge & BDR_SUNKENINNER) {
    sides(r, rgb(214, 209, 205), theme::face);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  // Only with this flag does the caller's rectangle shrink to what is left inside the edge.
  if (flags & BF_ADJUST) rect = r;
  return true;
}

ColorRef setPixelV(DCHandle dc, int x, int y, ColorRef colour) {
  DCRecord* record = findDC(dc);
  if (!record || !record->drawable || !record->gc) return 0xFFFFFFFF;
  XSetForeground(S().display, record->gc, pixelOf(colour));
  // The pixel is set as a plain copy, whatever mix mode the context has. The next usePen or
  // useBrush loads its own function again.
  XSetFunction(S().display, record->gc, GXcopy);
  XDrawPoint(S().display, record->drawable, record->gc, x, y);
  return colour & 0xFFFFFF;
}

ColorRef getPixel(DCHandle dc, int x, int y) {
  DCRecord* record = findDC(dc);
  if (!record || record->kind == DCKind::Printer) return 0xFFFFFFFF;
  // A one-pixel rectangle is run through clipSource purely as a bounds test. For x -1 the width
  // falls to 0 and the call fails, so XGetImage is never asked for a point outside the surface.
  int ox = 0, oy = 0, w = 1, h = 1, sx = x, sy = y;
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
  if (!font || !font->font) return false;
  XftDraw* draw = xftOf(*record);
  if (!draw) return false;
  std::string s(text, static_cast<std::size_t>(length));
  XGlyphInfo info{};
  measure(font->font, s, info);
  // Advance and line directions, turned by the escapement (counter-clockwise on the screen).
  double angle = font->escapement / 10.0 * M_PI / 180.0;
  // These are unit vectors on the screen, where y grows downwards. At escapement 0 the text runs
  // right (1, 0) and its down is (0, 1); at 900 the text runs up (0, -1) and its down points right
  // (1, 0).
  double ax = std::cos(angle), ay = -std::sin(angle);
  double dx = -ay, dy = ax;  // "down" along the text's own vertical
  // A rotated font advances in both x and y, so the length of that vector is the width along the
  // text.
  int width = static_cast<int>(std::hypot(info.xOff, info.yOff));
  int ascent = font->font->ascent, descent = font->font->descent;
  double along = 0;
  // TA_CENTER contains the bit of TA_RIGHT, so it must be tested first and with all its bits;
  // otherwise centred text would be placed as right-aligned. TA_BASELINE and TA_BOTTOM below are
  // related in the same way.
  if ((record->textAlign & TA_CENTER) == TA_CENTER) along = -width / 2.0;
  else if (record->textAlign & TA_RIGHT) along = -width;
  // Finds how far the baseline lies below the given point. With ascent 12, descent 3 and y 100,
  // unrotated text has its baseline at 112 for top alignment, 97 for bottom and 100 for baseline.
  double down = ascent;
  if ((record->textAlign & TA_BASELINE) == TA_BASELINE) down = 0;
  else if (record->textAlign & TA_BOTTOM) down = -descent;
  double bx = x + ax * along + dx * down, by = y + ay * along + dy * down;
  // The background is an upright rectangle, so it is painted only behind text that isn't turned.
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
  // The underline runs two pixels below the baseline, in the direction of the text. Its thickness
  // is a fourteenth of the font height and at least one pixel, so a height of 42 gives 3.
  if (font->underline) {
    double ux = bx + dx * 2, uy = by + dy * 2;
    lineSolid(record->drawable, static_cast<int>(std::lround(ux)), static_cast<int>(std::lround(uy)),
              static_cast<int>(std::lround(ux + ax * width)), static_cast<int>(std::lround(uy + ay * width)),
              record->textColour, std::max(1, font->height / 14));
  }
  return true;
}

// Measures as textOut does, so the width matches what would be drawn, taken along the text even
// for a turned font. The height comes from the font alone and is the same for any string, the
// empty one included.
bool getTextExtentPoint(DCHandle dc, const char* text, int length, int& width, int& height) {
  DCRecord* record = findDC(dc);
  if (!record || !text || length < 0) return false;
  FontRecord* font = S().fonts.find(record->font);
  if (!font || !font->font) return false;
  XGlyphInfo info{};
  measure(font->font, std::string(text, static_cast<std::size_t>(length)), info);
  width = static_cast<int>(std::hypot(info.xOff, info.yOff));
  height = font->font->ascent + font->font->descent;
  return true;
}

// ---- copying ----

namespace {

// Copies the X image into a cairo surface and paints that, scaled, on the page. The printer's
// cairo context must exist; stretchBlt tests it before calling.
void paintImageOnPrinter(DCRecord& printer, XImage* image, int x, int y, int width, int height) {
  int w = image->width, h = image->height;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  // Cairo requires a flush before its pixels are written directly and a mark_dirty afterwards, so
  // that it doesn't go on using an older copy.
  cairo_surface_flush(surface);
  for (int row = 0; row < h; ++row) {
    // Rows are found by the surface's own stride, which may be larger than four bytes per pixel.
    auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
    for (int col = 0; col < w; ++col) {
      ColorRef c = colourOfPixel(XGetPixel(image, col, row));
      // In this format each pixel is one 32-bit word with red in bits 16 to 23, green in 8 to 15
      // and blue in 0 to 7.
      out[col] = (static_cast<std::uint32_t>(redOf(c)) << 16) | (greenOf(c) << 8) | blueOf(c);
    }
  }
  cairo_surface_mark_dirty(surface);
  cairo_t* cr = printer.cairo;
  // The shift and scale below apply to this picture only; the restore puts the page's coordinates
  // back.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, static_cast<double>(width) / w, static_cast<double>(height) / h);
  cairo_set_source_surface(cr, surface, 0, 0);
  // Enlarged pixels stay sharp blocks instead of blending, in line with the nearest-pixel scaling
  // stretchBlt uses on the screen.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

}  // namespace

// The last parameter, the raster operation, is ignored and the copy is a plain one.
bool bitBlt(DCHandle target, int x, int y, int width, int height, DCHandle source, int sx, int sy, std::uint32_t) {
  DCRecord* to = findDC(target);
  DCRecord* from = findDC(source);
  if (!to || !from || width <= 0 || height <= 0) return false;
  // Printers have no X drawable to copy to, so the picture goes through stretchBlt at its own
  // size.
  if (to->kind == DCKind::Printer) return stretchBlt(target, x, y, width, height, source, sx, sy, width, height, SRCCOPY);
  // Clipping also moves x and y, so the visible part lands where it would have been in a full
  // copy. A source with nothing visible counts as success.
  if (!clipSource(*from, x, y, width, height, sx, sy)) return true;
  Display* display = S().display;
  // A fresh GC keeps the target's mix mode and earlier settings out of the copy.
  GC gc = makeGC(to->drawable);
  // Copying a window into a bitmap takes its child windows too (what is on the screen).
  if (from->kind != DCKind::Memory && to->kind == DCKind::Memory) XSetSubwindowMode(display, gc, IncludeInferiors);
  XCopyArea(display, from->drawable, to->drawable, gc, sx, sy, static_cast<unsigned>(width),
            static_cast<unsigned>(height), x, y);
  XFreeGC(display, gc);
  return true;
}

bool stretchBlt(DCHandle target, int x, int y, int width, int height, DCHandle source, int sx, int sy, int sw, int sh,
                std::uint32_t) {
  DCRecord* to = findDC(target);
  DCRecord* from = findDC(source);
  if (!to || !from || width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return false;
  if (width > 65535 || height > 65535) return false;
  // Clipping runs against a target at 0, 0, so cx and cy come back as the number of source pixels
  // cut off at the left and top.
  int cx = 0, cy = 0, cw = sw, ch = sh, csx = sx, csy = sy;
  if (!clipSource(*from, cx, cy, cw, ch, csx, csy)) return true;
  XImage* image = readImage(*from, csx, csy, cw, ch);
  if (!image) {
    recordError(6, "Couldn't read the source picture");
    return false;
  }
  // The source rectangle's visible part maps onto the matching part of the target.
  double scaleX = static_cast<double>(width) / sw, scaleY = static_cast<double>(height) / sh;
  // With sx -10, sw 100 and width 200 the scale is 2 and 10 source columns are cut off, so the
  // picture starts at x + 20 and the remaining 90 columns fill 180.
  int tx = x + static_cast<int>(cx * scaleX), ty = y + static_cast<int>(cy * scaleY);
  int tw = std::max(1, static_cast<int>(cw * scaleX)), th = std::max(1, static_cast<int>(ch * scaleY));
  if (to->kind == DCKind::Printer) {
    if (to->cairo) paintImageOnPrinter(*to, image, tx, ty, tw, th);
    XDestroyImage(image);
    return to->cairo != nullptr;
  }
  Display* display = S().display;
  // Passing 0 for the bytes per line lets Xlib work them out, so the buffer can be allocated only
  // after the image exists.
  XImage* out = XCreateImage(display, S().visual, static_cast<unsigned>(S().depth), ZPixmap, 0, nullptr,
                             static_cast<unsigned>(tw), static_cast<unsigned>(th), 32, 0);
  if (!out) {
    XDestroyImage(image);
    return false;
  }
  // The buffer comes from malloc because XDestroyImage releases it with free, together with the
  // image.
  out->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(out->bytes_per_line) * th));
  if (!out->data) {
    XDestroyImage(out);
    XDestroyImage(image);
    return false;
  }
  for (int row = 0; row < th; ++row) {
    // Each target row takes the nearest source row at or before it: at scale 2, row 5 reads source
    // row 2. The limit guards against rounding past the last row.
    int srow = std::min(ch - 1, static_cast<int>(row / scaleY));
    for (int col = 0; col < tw; ++col) {
      int scol = std::min(cw - 1, static_cast<int>(col / scaleX));
      XPutPixel(out, col, row, XGetPixel(image, scol, srow));
    }
  }
  GC gc = makeGC(to->drawable);
  XPutImage(display, to->drawable, gc, out, 0, 0, tx, ty, static_cast<unsigned>(tw), static_cast<unsigned>(th));
  XFreeGC(display, gc);
  XDestroyImage(out);
  XDestroyImage(image);
  return true;
}

// ---- device-independent bitmaps ----

namespace {

// Rows of a device-independent bitmap are padded to a multiple of four bytes. Five pixels of 24
// bits need 15 bytes and take 16.
int strideOf(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

// Puts the value together from bytes, lowest first, so it depends neither on alignment nor on the
// machine's byte order. The cast keeps the top byte from being shifted into a sign bit.
std::uint32_t read32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

// Tells how far a colour mask has to be shifted down: 0x7C00 gives 10. An empty mask gives 0
// instead of looping for ever.
int lowestBit(std::uint32_t mask) {
  int shift = 0;
  while (mask && !((mask >> shift) & 1)) ++shift;
  return shift;
}

}  // namespace

// Works in three ways. A bit count of 0 in the header asks for the bitmap's description, a null
// bits pointer asks for the header to be completed for the chosen format, and otherwise pixel rows
// are written. The first two return 1 on success, the last the number of rows; 0 means nothing was
// delivered.
int getDIBits(DCHandle dc, BitmapHandle bitmap, unsigned startRow, unsigned rows, void* bits, void* info, unsigned) {
  BitmapRecord* record = state() ? S().bitmaps.find(bitmap) : nullptr;
  if (!findDC(dc) || !record || !info) return 0;
  auto* header = static_cast<BitmapInfoHeader*>(info);
  if (header->size < 40) return 0;
  int width = record->width, height = record->height;
  if (header->bitCount == 0) {
    header->width = width;
    header->height = height;
    header->planes = 1;
    header->bitCount = 32;
    header->compression = BI_RGB;
    header->imageSize = static_cast<std::uint32_t>(strideOf(width, 32) * height);
    header->xPelsPerMeter = header->yPelsPerMeter = 0;
    header->coloursUsed = header->coloursImportant = 0;
    // Pixels can't be delivered in this mode, since the caller hasn't chosen a format, so a call
    // that passes a buffer gets 0.
    return bits ? 0 : 1;
  }
  int bitCount = header->bitCount;
  if (bitCount != 16 && bitCount != 24 && bitCount != 32) {
    recordError(13, "Only 16, 24 and 32 bits per pixel can be read from a bitmap");
    return 0;
  }
  header->width = width;
  // A positive height announces rows stored from the bottom up, which is the order the loop below
  // writes.
  header->height = height;
  header->compression = BI_RGB;
  int stride = strideOf(width, bitCount);
  header->imageSize = static_cast<std::uint32_t>(stride * height);
  if (!bits) return 1;
  if (startRow >= static_cast<unsigned>(height)) return 0;
  // Start rows count from the bottom. With a height of 100, a start row of 90 and 20 rows asked
  // for, 10 are written.
  rows = std::min<unsigned>(rows, static_cast<unsigned>(height) - startRow);
  if (width <= 0 || rows == 0) return 0;
  XImage* image = XGetImage(S().display, record->pixmap, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return 0;
  auto* out = static_cast<unsigned char*>(bits);
  for (unsigned r = 0; r < rows; ++r) {
    // Row r of the output counts from the bottom of the picture.
    int y = height - 1 - static_cast<int>(startRow + r);
    // The first row delivered goes to the start of the buffer even when startRow isn't 0, so the
    // buffer has to hold only the rows asked for.
    unsigned char* line = out + static_cast<std::size_t>(r) * stride;
    // Clears the padding at the end of the row, which the pixel loop doesn't reach.
    std::memset(line, 0, static_cast<std::size_t>(stride));
    for (int x = 0; x < width; ++x) {
      ColorRef c = colourOfPixel(XGetPixel(image, x, y));
      if (bitCount == 32) {
        line[x * 4] = static_cast<unsigned char>(blueOf(c));
        line[x * 4 + 1] = static_cast<unsigned char>(greenOf(c));
        line[x * 4 + 2] = static_cast<unsigned char>(redOf(c));
        line[x * 4 + 3] = 0;
      } else if (bitCount == 24) {
        line[x * 3] = static_cast<unsigned char>(blueOf(c));
        line[x * 3 + 1] = static_cast<unsigned char>(greenOf(c));
        line[x * 3 + 2] = static_cast<unsigned char>(redOf(c));
      } else {
        // Five bits per colour, with red on top and the highest bit unused; white gives 0x7FFF.
        // The low byte is stored first.
        unsigned v = ((redOf(c) >> 3) << 10) | ((greenOf(c) >> 3) << 5) | (blueOf(c) >> 3);
        line[x * 2] = static_cast<unsigned char>(v & 0xFF);
        line[x * 2 + 1] = static_cast<unsigned char>(v >> 8);
      }
    }
  }
  XDestroyImage(image);
  return static_cast<int>(rows);
}

// Turns a device-independent bitmap in memory into a pixmap of the display's depth. The header is
// checked first, then the colours are prepared, and the pixmap is made only when everything is
// accepted. Without CBM_INIT the bitmap is created but its pixels are not set.
BitmapHandle createDIBitmap(DCHandle, const void* info, std::size_t infoSize, std::uint32_t init, const void* bits,
                            std::size_t bitsSize, unsigned) {
  State* s = state();
  if (!s || !info || infoSize < 12) {
    recordError(13, "The bitmap header is missing");
    return nullptr;
  }
  auto* bytes = static_cast<const unsigned char*>(info);
  std::uint32_t headerSize = read32(bytes);
  int width = 0, height = 0, bitCount = 0;
  std::uint32_t compression = BI_RGB;
  std::size_t tableEntry = 4;
  std::uint32_t coloursUsed = 0;
  // The short header has 16-bit sizes and three-byte colour table entries, where the longer one
  // has four-byte entries.
  if (headerSize == 12) {
    width = static_cast<std::int16_t>(bytes[4] | (bytes[5] << 8));
    height = static_cast<std::int16_t>(bytes[6] | (bytes[7] << 8));
    bitCount = bytes[10] | (bytes[11] << 8);
    tableEntry = 3;
  } else if (headerSize >= 40 && infoSize >= 40) {
    BitmapInfoHeader header;
    // Copied out because the caller's bytes need not be aligned for the structure.
    std::memcpy(&header, bytes, sizeof header);
    width = header.width;
    height = header.height;
    bitCount = header.bitCount;
    compression = header.compression;
    coloursUsed = header.coloursUsed;
  } else {
    recordError(13, "The bitmap header is not understood");
    return nullptr;
  }
  // A negative height means that the first row in memory is the top one; normally it is the bottom
  // one.
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767 ||
      static_cast<long long>(width) * height > (1LL << 26)) {
    recordError(13, "The bitmap's size is out of range");
    return nullptr;
  }
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
    recordError(13, "The bitmap's bits per pixel are not supported");
    return nullptr;
  }
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32))) {
    recordError(13, "Compressed bitmaps are not supported");
    return nullptr;
  }
  std::size_t stride = static_cast<std::size_t>(strideOf(width, bitCount));
  // Checked before any pixel is read, as the loop below trusts that every full row is present.
  if ((init & CBM_INIT) && (!bits || bitsSize < stride * static_cast<std::size_t>(height))) {
    recordError(13, "The bitmap's pixels are incomplete");
    return nullptr;
  }
  // Colour table or masks after the header.
  std::vector<ColorRef> table;
  // Used when the header brings no masks of its own: five bits per colour for 16-bit pixels,
  // replaced by eight bits per colour for 32-bit ones.
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bitCount == 32) {
    masks[0] = 0x00FF0000;
    masks[1] = 0x0000FF00;
    masks[2] = 0x000000FF;
  }
  if (bitCount <= 8) {
    // One entry for each possible pixel value, so 16 for 4-bit pixels, unless the header says that
    // fewer are used.
    std::size_t entries = std::size_t(1) << bitCount;
    if (coloursUsed > 0 && coloursUsed < entries) entries = coloursUsed;
    for (std::size_t i = 0; i < entries; ++i) {
      std::size_t at = headerSize + i * tableEntry;
      // A table cut short ends here, and pixels that refer to a missing entry come out black.
      if (at + 3 > infoSize) break;
      // Entries are stored blue, green, red, so the order is turned round.
      table.push_back(rgb(bytes[at + 2], bytes[at + 1], bytes[at]));
    }
  } else if (compression == BI_BITFIELDS) {
    if (infoSize < headerSize + 12) {
      recordError(13, "The bitmap's masks are missing");
      return nullptr;
    }
    for (int i = 0; i < 3; ++i) masks[i] = read32(bytes + headerSize + 4 * i);
  }
  BitmapHandle handle = createBitmap(width, height, 1, 32);
  // Without CBM_INIT the work ends here, and a null handle from createBitmap is passed on as it
  // is.
  if (!handle || !(init & CBM_INIT)) return handle;
  BitmapRecord* record = s->bitmaps.find(handle);
  XImage* image = XCreateImage(s->display, s->visual, static_cast<unsigned>(s->depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (!image) {
    // The bitmap is already in the table, so each failure from here on has to delete it again.
    deleteObject(handle);
    return nullptr;
  }
  image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
  if (!image->data) {
    XDestroyImage(image);
    deleteObject(handle);
    return nullptr;
  }
  // Takes one colour out of a pixel and stretches it to 0 to 255. A five-bit value of 16 becomes
  // 16 * 255 / 31, which is 131. An empty mask gives 0, which also avoids dividing by zero.
  auto component = [](std::uint32_t value, std::uint32_t mask) -> int {
    if (!mask) return 0;
    int shift = lowestBit(mask);
    std::uint32_t maximum = mask >> shift;
    return static_cast<int>(((value & mask) >> shift) * 255 / maximum);
  };
  auto* pixels = static_cast<const unsigned char*>(bits);
  for (int y = 0; y < height; ++y) {
    // Picks the source row for screen row y, counting from the end of the data unless the rows are
    // stored from the top.
    const unsigned char* line = pixels + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      ColorRef c = 0;
      if (bitCount <= 8) {
        int bitIndex = x * bitCount;
        // Small pixels are packed with the leftmost in the highest bits. For 4-bit pixels and x 3
        // the bit index is 12, so byte 1 is shifted by 0 and its low half is used; x 2 uses the
        // high half of the same byte.
        int value = (line[bitIndex / 8] >> (8 - bitCount - bitIndex % 8)) & ((1 << bitCount) - 1);
        c = static_cast<std::size_t>(value) < table.size() ? table[value] : 0;
      } else if (bitCount == 24) {
        c = rgb(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]);
      } else if (bitCount == 16) {
        std::uint32_t v = line[x * 2] | (line[x * 2 + 1] << 8);
        c = rgb(component(v, masks[0]), component(v, masks[1]), component(v, masks[2]));
      } else {
        std::uint32_t v = read32(line + x * 4);
        c = rgb(component(v, masks[0]), component(v, masks[1]), component(v, masks[2]));
      }
      XPutPixel(image, x, y, pixelOf(c));
    }
  }
  GC gc = makeGC(record->pixmap);
  XPutImage(s->display, record->pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
  XFreeGC(s->display, gc);
  // Frees the pixel buffer along with the image; the picture now lives in the pixmap.
  XDestroyImage(image);
  return handle;
}

}  // namespace platform
