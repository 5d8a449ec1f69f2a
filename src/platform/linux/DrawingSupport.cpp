// The drawing layer's records, fonts and the helpers its calls share (see
// DrawingSupport.h), and the drawing the window system does for itself.
#include "platform/linux/DrawingSupport.h"

#include <cairo/cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Drawing.h"
#include "platform/LastError.h"
#include "platform/linux/SharedImage.h"

namespace platform {

using namespace detail;

namespace detail {

// Supplies the helpers that turn contexts, shapes and text into X and Xft requests, and frees the
// X resources of records as they are destroyed. A new context passes through addContext, which
// selects the stock objects and counts those selections. Shapes are first computed as point lists,
// then strokePoints or fillPoints loads the pen or brush into the context's one GC and draws. Text
// goes through a UTF-8 check that measuring and drawing share. Simple fills, frames and lines use
// a temporary GC instead and need no context.
FontRecord::~FontRecord() {
  if (font && state()) XftFontClose(S().display, font);
}

BitmapRecord::~BitmapRecord() {
  // The shared image is let go first, while the pixmap still exists.
  shared.reset();
  if (pixmap && state()) XFreePixmap(S().display, pixmap);
}

// Only the Xft surface and the GC are freed here; the drawable belongs to the window or bitmap it
// came from.
DCRecord::~DCRecord() {
  if (!state()) return;
  if (xft) XftDrawDestroy(xft);
  if (gc) XFreeGC(S().display, gc);
}

DCRecord* findDC(DCHandle dc) {
  State* s = state();
  return s && dc ? s->contexts.find(dc) : nullptr;
}

XftFont* openFont(const char* family, double pixels, int weight, int slant, const FcMatrix* matrix) {
  Display* display = S().display;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family && *family ? family : "sans-serif"));
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
  FcPatternAddInteger(pattern, FC_WEIGHT, weight);
  FcPatternAddInteger(pattern, FC_SLANT, slant);
  if (matrix) FcPatternAddMatrix(pattern, FC_MATRIX, matrix);
  FcResult result;
  // The match is a new pattern, so the request can be destroyed at once whether or not a font was
  // found.
  FcPattern* match = XftFontMatch(display, S().screen, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  // An opened font takes over the match pattern, so destroying it here as well would free it
  // twice.
  return XftFontOpenPattern(display, match);
}

// The font is opened on the first call and shared by later ones; a failed open is remembered too,
// so callers must accept null.
XftFont* uiFont() {
  static XftFont* font = openFont("sans-serif", 13, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, nullptr);
  return font;
}

XftFont* boldUiFont() {
  static XftFont* font = openFont("sans-serif", 13, FC_WEIGHT_BOLD, FC_SLANT_ROMAN, nullptr);
  return font;
}

GC makeGC(Drawable drawable) {
  XGCValues values{};
  // With exposures off, copies made through this GC do not flood the event queue with
  // GraphicsExpose and NoExpose events.
  values.graphics_exposures = False;
  values.cap_style = CapNotLast;
  values.join_style = JoinMiter;
  return XCreateGC(S().display, drawable, GCGraphicsExposures | GCCapStyle | GCJoinStyle, &values);
}


// Made once, on first use, and flagged stock so that deleteFrom leaves it alone for the contexts
// that share it.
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

DCHandle addContext(std::unique_ptr<DCRecord> record) {
  record->pen = stockPen(BLACK_PEN);
  record->brush = stockBrush(WHITE_BRUSH);
  record->font = stockFont(SYSTEM_FONT);
  // Each selection counted here needs a matching releaseSelection; the count is what keeps
  // deleteFrom from removing an object in use.
  if (PenRecord* p = S().pens.find(record->pen)) ++p->selections;
  if (BrushRecord* b = S().brushes.find(record->brush)) ++b->selections;
  if (FontRecord* f = S().fonts.find(record->font)) ++f->selections;
  return S().contexts.add(std::move(record));
}

XftDraw* xftOf(DCRecord& dc) {
  if (!dc.drawable) return nullptr;
  // The surface is reused only while it still points at the current drawable; otherwise text would
  // land on the previous one.
  if (dc.xft && dc.xftDrawable == dc.drawable) return dc.xft;
  if (dc.xft) XftDrawDestroy(dc.xft);
  dc.xft = XftDrawCreate(S().display, dc.drawable, S().visual, S().colormap);
  dc.xftDrawable = dc.drawable;
  return dc.xft;
}

namespace {

// Raster operations other than R2_XORPEN are drawn as a plain copy.
int function(const DCRecord& dc) { return dc.rop == R2_XORPEN ? GXxor : GXcopy; }

}  // namespace

// Sets the context's GC for outlines; false when the pen draws nothing.
bool usePen(DCRecord& dc) {
  PenRecord* pen = S().pens.find(dc.pen);
  if (!pen || pen->style == PS_NULL || !dc.gc) return false;
  Display* display = S().display;
  XGCValues values{};
  values.foreground = pixelOf(pen->colour);
  values.function = function(dc);
  // Width 0 asks X for its fast one-pixel line, so pens of width 0 and 1 look the same.
  values.line_width = pen->width <= 1 ? 0 : pen->width;
  // LineOnOffDash leaves the gaps unpainted, so what lies beneath shows through them.
  values.line_style = pen->style == PS_SOLID ? LineSolid : LineOnOffDash;
  // CapNotLast drops the end point only for the zero-width line; wider pens get round ends.
  values.cap_style = pen->width <= 1 ? CapNotLast : CapRound;
  values.fill_style = FillSolid;
  XChangeGC(display, dc.gc, GCForeground | GCFunction | GCLineWidth | GCLineStyle | GCCapStyle | GCFillStyle, &values);
  // The numbers alternate between pixels drawn and pixels skipped: a dash is 18 on and 6 off,
  // dash-dot 9 on, 6 off, 3 on, 6 off.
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

// Pen and brush share one GC, and each overwrites the other's foreground, so this must run again
// before a fill that follows an outline.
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

// Halves round away from zero: 2.5 becomes 3, while 40000 is held at 32767. Without the limit the
// cast would wrap far-off points to the other side.
short clampShort(double v) { return static_cast<short>(std::clamp(std::lround(v), -32767L, 32767L)); }

std::vector<XPoint> toX(const Point* points, int count) {
  // A negative count gives an empty list.
  std::vector<XPoint> out(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) out[i] = {clampShort(points[i].x), clampShort(points[i].y)};
  return out;
}

// The line is not closed, so a caller that wants a closed outline must repeat the first point at
// the end.
void strokePoints(DCRecord& dc, const std::vector<XPoint>& points) {
  if (points.size() < 2 || !usePen(dc)) return;
  XDrawLines(S().display, dc.drawable, dc.gc, const_cast<XPoint*>(points.data()), static_cast<int>(points.size()),
             CoordModeOrigin);
}

void fillPoints(DCRecord& dc, const std::vector<XPoint>& points) {
  if (points.size() < 3 || !useBrush(dc)) return;
  // X closes the polygon itself, and Complex permits outlines that cross themselves.
  XFillPolygon(S().display, dc.drawable, dc.gc, const_cast<XPoint*>(points.data()), static_cast<int>(points.size()),
               Complex, CoordModeOrigin);
}

// Points along the ellipse in the box from the radial of the start point counter-clockwise
// (on the screen) to the radial of the end point.
std::vector<XPoint> arcPoints(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // Right and bottom are exclusive: a box from 0 to 11 gives radius 5 and centre 5, covering
  // pixels 0 to 10.
  double rx = (right - left - 1) / 2.0, ry = (bottom - top - 1) / 2.0;
  double cx = left + rx, cy = top + ry;
  // Very thin boxes would give a zero or negative radius, and the angles below divide by it.
  if (rx < 0.5) rx = 0.5;
  if (ry < 0.5) ry = 0.5;
  // Dividing by the radii turns the ellipse into a circle before the angle is taken, and cy - ys
  // flips y because screen rows grow downwards.
  double start = std::atan2((cy - ys) / ry, (xs - cx) / rx);
  double end = std::atan2((cy - ye) / ry, (xe - cx) / rx);
  // The loops bring the sweep into the range above 0 up to a full turn. From pi/2 to 0 the
  // difference is -pi/2, which becomes 3pi/2; equal radials give the whole ellipse.
  double sweep = end - start;
  const double twoPi = 2 * M_PI;
  while (sweep <= 0) sweep += twoPi;
  while (sweep > twoPi) sweep -= twoPi;
  // About one step for every two pixels of arc: a full circle of radius 50 gives 314.16 / 2,
  // rounded up to 158. Tiny arcs still get 8.
  int steps = std::max(8, static_cast<int>(std::ceil(sweep * std::max(rx, ry) / 2)));
  std::vector<XPoint> points;
  points.reserve(static_cast<std::size_t>(steps) + 1);
  // Both ends are included, which makes steps + 1 points.
  for (int i = 0; i <= steps; ++i) {
    double a = start + sweep * i / steps;
    points.push_back({clampShort(cx + rx * std::cos(a)), clampShort(cy - ry * std::sin(a))});
  }
  return points;
}

std::vector<XPoint> bezierPoints(Point from, const Point* points, int count) {
  std::vector<XPoint> out;
  out.push_back({clampShort(from.x), clampShort(from.y)});
  // Each curve takes two control points and an end point, and starts where the previous one ended.
  // Points left over from a group of three are ignored: with a count of 7 the last is unused.
  for (int i = 0; i + 2 < count; i += 3) {
    Point p0 = from, p1 = points[i], p2 = points[i + 1], p3 = points[i + 2];
    // The control polygon is at least as long as the curve, so its length is a cheap upper
    // estimate for choosing the steps.
    double length = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                    std::hypot(p3.x - p2.x, p3.y - p2.y);
    // One step per three pixels: a length of 300 gives 100 steps.
    int steps = std::clamp(static_cast<int>(length / 3), 4, 400);
    // Starting at 1 avoids repeating the start point, which is already in the list.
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
  // cw and ch are full corner diameters, so they are halved, then limited to half a side so that
  // opposite corners cannot overlap.
  double rx = std::clamp(cw / 2.0, 0.0, w / 2.0), ry = std::clamp(ch / 2.0, 0.0, h / 2.0);
  std::vector<XPoint> points;
  auto corner = [&](double cx, double cy, double from) {
    int steps = std::max(2, static_cast<int>(std::max(rx, ry)));
    for (int i = 0; i <= steps; ++i) {
      double a = from + (M_PI / 2) * i / steps;
      points.push_back({clampShort(cx + rx * std::cos(a)), clampShort(cy - ry * std::sin(a))});
    }
  };
  // The corners run counter-clockwise from the top right, each a quarter turn, and the straight
  // sides arise from joining one corner's last point to the next one's first. For a box of 0, 0,
  // 101, 51 with cw and ch 20, the first arc has centre (90, 10) and starts at (100, 10).
  corner(left + w - rx, top + ry, 0);
  corner(left + rx, top + ry, M_PI / 2);
  corner(left + rx, top + h - ry, M_PI);
  corner(left + w - rx, top + h - ry, 3 * M_PI / 2);
  // strokePoints does not close outlines, so the first point is repeated.
  points.push_back(points.front());
  return points;
}

namespace {

bool validUtf8(const std::string& text) {
  if (text.empty()) return true;
  int characters = 0, width = 0;
  return FcUtf8Len(reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()), &characters, &width) !=
         0;
}

}  // namespace

// This makes the same UTF-8 choice as drawString; if the two differed, measured widths would not
// fit the drawn text.
void measure(XftFont* font, const std::string& text, XGlyphInfo& info) {
  Display* display = S().display;
  if (validUtf8(text))
    XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()),
                       &info);
  else
    XftTextExtents8(display, font, reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()), &info);
}

namespace {

XftColor xftColour(ColorRef colour) {
  // Multiplying by 257 stretches 8 bits over 16 exactly: 0 stays 0 and 255 becomes 65535.
  XRenderColor rc{static_cast<unsigned short>(redOf(colour) * 257), static_cast<unsigned short>(greenOf(colour) * 257),
                  static_cast<unsigned short>(blueOf(colour) * 257), 0xFFFF};
  XftColor out{};
  XftColorAllocValue(S().display, S().visual, S().colormap, &rc, &out);
  return out;
}

}  // namespace

void drawString(XftDraw* draw, XftFont* font, ColorRef colour, int x, int y, const std::string& text) {
  XftColor c = xftColour(colour);
  if (validUtf8(text))
    XftDrawStringUtf8(draw, &c, font, x, y, reinterpret_cast<const FcChar8*>(text.data()),
                      static_cast<int>(text.size()));
  else
    XftDrawString8(draw, &c, font, x, y, reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()));
  // Releases the colour that xftColour allocated for this call.
  XftColorFree(S().display, S().visual, S().colormap, &c);
}

// X refuses a rectangle that reaches outside the drawable, so callers should clip with clipSource
// first. The caller owns the image and must destroy it.
XImage* readImage(DCRecord& dc, int x, int y, int width, int height) {
  if (!dc.drawable || width <= 0 || height <= 0) return nullptr;
  return XGetImage(S().display, dc.drawable, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                   AllPlanes, ZPixmap);
}

// The part of a source rectangle that lies on the source surface, with the matching
// shift of the target position.
bool clipSource(DCRecord& source, int& x, int& y, int& width, int& height, int& sx, int& sy) {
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
  // Cutting off the left part moves the target by the same amount: sx -10, x 100 and width 50
  // become sx 0, x 110 and width 40.
  if (sx < 0) { x -= sx; width += sx; sx = 0; }
  if (sy < 0) { y -= sy; height += sy; sy = 0; }
  // A start beyond the surface makes the size zero or negative, which the return value reports as
  // nothing to copy.
  width = std::min(width, sw - sx);
  height = std::min(height, sh - sy);
  return width > 0 && height > 0;
}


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

// Only the page size and resolution are stored; no X drawable or GC is created for a printer
// context.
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

void fillSolid(Drawable drawable, const Rect& rect, ColorRef colour) {
  // An inverted rectangle must stop here, because its negative size would turn huge in the
  // unsigned casts.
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
  // XDrawRectangle covers one pixel more than the size it is given, so 1 is taken off: a rectangle
  // from 0 to 10 has its edges at 0 and 9.
  XDrawRectangle(S().display, drawable, gc, rect.left, rect.top, static_cast<unsigned>(rect.width() - 1),
                 static_cast<unsigned>(rect.height() - 1));
  XFreeGC(S().display, gc);
}

void lineSolid(Drawable drawable, int x1, int y1, int x2, int y2, ColorRef colour, int width) {
  GC gc = makeGC(drawable);
  XSetForeground(S().display, gc, pixelOf(colour));
  XSetLineAttributes(S().display, gc, width <= 1 ? 0 : width, LineSolid, width <= 1 ? CapNotLast : CapRound,
                     JoinRound);
  XDrawLine(S().display, drawable, gc, x1, y1, x2, y2);
  XFreeGC(S().display, gc);
}

// Draws on a bare drawable through a temporary Xft surface, whereas drawText reuses the one cached
// in a context.
void drawUiText(Drawable drawable, XftFont* font, int x, int baseline, const std::string& text, ColorRef colour) {
  if (!font || text.empty()) return;
  XftDraw* draw = XftDrawCreate(S().display, drawable, S().visual, S().colormap);
  drawString(draw, font, colour, x, baseline, text);
  XftDrawDestroy(draw);
}

int textWidth(XftFont* font, const std::string& text) {
  if (!font || text.empty()) return 0;
  XGlyphInfo info{};
  measure(font, text, info);
  // xOff is the pen advance rather than the inked width, so trailing spaces count.
  return info.xOff;
}

void drawText(DCHandle dc, XftFont* font, int x, int y, const std::string& text, ColorRef colour) {
  DCRecord* record = findDC(dc);
  if (!record || !font) return;
  if (XftDraw* draw = xftOf(*record)) drawString(draw, font, colour, x, y, text);
}

}  // namespace detail

}  // namespace platform
