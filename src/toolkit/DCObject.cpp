/*
 * Draws lines, shapes, text and block copies on a device context, using a pen, brush and font
 * built from stored settings. Setters change a stored value and then call makePen, makeBrush or
 * makeFont, which replace the handle and select it if a context is present. The settings therefore
 * work before there is a context, and attachContext applies them once one is taken. Drawing
 * methods rely on the object's own pen and brush being selected, so code that selects others puts
 * them back.
 */
#include "toolkit/DCObject.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "diagnostics/Diagnostics.h"

using namespace platform;

// No context exists yet, so these only create the handles. The font stays null until a font setter
// runs.
DCObject::DCObject() {
  makePen();
  makeBrush();
  makeBackgroundObjects();
}

DCObject::~DCObject() {
  // GDI does not delete an object that is still selected, so stock objects take the place of ours
  // first. The context itself is not released here.
  if (dc) {
    selectObject(dc, stockPen(BLACK_PEN));
    selectObject(dc, stockBrush(BLACK_BRUSH));
    selectObject(dc, stockFont(SYSTEM_FONT));
  }
  if (pen) deleteObject(pen);
  if (brush) deleteObject(brush);
  if (font) deleteObject(font);
  if (backgroundPen) deleteObject(backgroundPen);
  if (backgroundBrush) deleteObject(backgroundBrush);
}

ColorRef DCObject::colourOf(float red, float green, float blue) {
  // Nothing is clamped, so components must lie within 0 to 1: 0.5 gives 127 and 1.0 gives 255.
  return rgb(static_cast<int>(red * 255), static_cast<int>(green * 255), static_cast<int>(blue * 255));
}

void DCObject::attachContext(DCHandle context) {
  dc = context;
  // A null context is simply stored, which detaches the object; later setters then only rebuild
  // handles.
  if (!dc) return;
  if (pen) selectObject(dc, pen);
  if (brush) selectObject(dc, brush);
  if (font) selectObject(dc, font);
  // The raster mode belongs to the context, so it is set again from xorMode. Text colours, text
  // alignment and background mode are not stored here and do not carry over to a new context.
  setROP2(dc, xorMode ? R2_XORPEN : R2_COPYPEN);
}

// Neither old handle may be selected in a context when this runs, because both are deleted first.
void DCObject::makeBackgroundObjects() {
  if (backgroundPen) deleteObject(backgroundPen);
  if (backgroundBrush) deleteObject(backgroundBrush);
  backgroundPen = createPen(PS_SOLID, 0, backgroundColour);
  backgroundBrush = createSolidBrush(backgroundColour);
}

void DCObject::moveTo(int x, int y) { moveToEx(dc, x, y, nullptr); }
void DCObject::lineTo(int x, int y) { platform::lineTo(dc, x, y); }

void DCObject::line(int x1, int y1, int x2, int y2) {
  moveToEx(dc, x1, y1, nullptr);
  platform::lineTo(dc, x2, y2);
}

void DCObject::polyline(const Point* points, int count) { platform::polyline(dc, points, count); }

void DCObject::polyline(const int* xs, const int* ys, int count) {
  // A null array or negative count draws nothing; both arrays must hold at least count values.
  if (!xs || !ys || count < 0) return;
  std::vector<Point> points(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) points[i] = {xs[i], ys[i]};
  polyline(points.data(), count);
}

void DCObject::polylineTo(const Point* points, int count) { platform::polylineTo(dc, points, count); }

void DCObject::polyPolyline(const Point* points, const int* counts, int polylines) {
  platform::polyPolyline(dc, points, counts, polylines);
}

void DCObject::bezier(const int* xs, const int* ys, int count) {
  if (!xs || !ys || count < 0) return;
  std::vector<Point> points(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) points[i] = {xs[i], ys[i]};
  bezier(points.data(), count);
}

// GDI expects one start point plus three per curve here, so 4, 7 or 10 points; bezierTo starts at
// the current position and takes 3, 6 or 9.
void DCObject::bezier(const Point* points, int count) { polyBezier(dc, points, count); }
void DCObject::bezierTo(const Point* points, int count) { polyBezierTo(dc, points, count); }

// Arc calls use only the direction from the centre, so the distant point keeps integer rounding of
// the angle small. Box (0, 0, 100, 50) has centre (50, 25): angle 0 gives (10050, 25) and π/2
// gives (50, 10025). With y growing downwards, positive angles turn clockwise.
Point DCObject::radialPoint(int left, int top, int right, int bottom, float angle) {
  int cx = (left + right) / 2, cy = (top + bottom) / 2;
  return {cx + static_cast<int>(10000 * std::cos(angle)), cy + static_cast<int>(10000 * std::sin(angle))};
}

void DCObject::arcTo(int left, int top, int right, int bottom, float startAngle, float endAngle) {
  Point s = radialPoint(left, top, right, bottom, startAngle), e = radialPoint(left, top, right, bottom, endAngle);
  platform::arcTo(dc, left, top, right, bottom, s.x, s.y, e.x, e.y);
}

void DCObject::arc(int left, int top, int right, int bottom, float startAngle, float endAngle) {
  Point s = radialPoint(left, top, right, bottom, startAngle), e = radialPoint(left, top, right, bottom, endAngle);
  platform::arc(dc, left, top, right, bottom, s.x, s.y, e.x, e.y);
}

void DCObject::arcTo(int x, int y, int radius, float startAngle, float endAngle) {
  arcTo(x - radius, y - radius, x + radius, y + radius, startAngle, endAngle);
}

void DCObject::arc(int x, int y, int radius, float startAngle, float endAngle) {
  arc(x - radius, y - radius, x + radius, y + radius, startAngle, endAngle);
}

// Draws with the null brush so that the interior keeps its pixels, then selects the fill brush
// again, which the fill methods depend on.
void DCObject::outline(bool (*draw)(DCHandle, int, int, int, int), int left, int top, int right, int bottom) {
  selectObject(dc, stockBrush(NULL_BRUSH));
  draw(dc, left, top, right, bottom);
  selectObject(dc, brush);
}

void DCObject::ellipse(int left, int top, int right, int bottom) { outline(platform::ellipse, left, top, right, bottom); }
void DCObject::circle(int x, int y, int radius) { ellipse(x - radius, y - radius, x + radius, y + radius); }
void DCObject::rectangle(const Rect& rect) { rectangle(rect.left, rect.top, rect.right, rect.bottom); }

void DCObject::rectangle(int left, int top, int right, int bottom) {
  outline(platform::rectangle, left, top, right, bottom);
}

void DCObject::roundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  selectObject(dc, stockBrush(NULL_BRUSH));
  platform::roundRect(dc, left, top, right, bottom, cornerWidth, cornerHeight);
  selectObject(dc, brush);
}

void DCObject::polygon(const Point* points, int count) {
  selectObject(dc, stockBrush(NULL_BRUSH));
  platform::polygon(dc, points, count);
  selectObject(dc, brush);
}

void DCObject::polyPolygon(const Point* points, const int* counts, int polygons) {
  selectObject(dc, stockBrush(NULL_BRUSH));
  platform::polyPolygon(dc, points, counts, polygons);
  selectObject(dc, brush);
}

// The fill methods use the selected brush for the interior and still draw the border with the
// current pen.
void DCObject::fillEllipse(int left, int top, int right, int bottom) { platform::ellipse(dc, left, top, right, bottom); }
void DCObject::fillCircle(int x, int y, int radius) { fillEllipse(x - radius, y - radius, x + radius, y + radius); }
void DCObject::fillRectangle(const Rect& rect) { fillRectangle(rect.left, rect.top, rect.right, rect.bottom); }

void DCObject::fillRectangle(int left, int top, int right, int bottom) {
  platform::rectangle(dc, left, top, right, bottom);
}

void DCObject::fillRoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  platform::roundRect(dc, left, top, right, bottom, cornerWidth, cornerHeight);
}

void DCObject::fillPolygon(const Point* points, int count) { platform::polygon(dc, points, count); }

void DCObject::fillPolyPolygon(const Point* points, const int* counts, int polygons) {
  platform::polyPolygon(dc, points, counts, polygons);
}

// Must give the same pixels each time it draws the same corners, since the second XOR drawing
// removes the first: 0xF0 XOR 0x3C is 0xCC, and 0xCC XOR 0x3C is 0xF0 again. Keep pen and fill
// colour unchanged between start and end.
void DCObject::bandRectangle() {
  platform::rectangle(dc, bandStart.x, bandStart.y, bandEnd.x, bandEnd.y);
}

void DCObject::startRubberBand(int x, int y) {
  // Both corners start at the same point, so the first move has a defined band to remove.
  bandStart = bandEnd = {x, y};
  setROP2(dc, R2_XORPEN);
  bandRectangle();
  // Returns to the mode chosen by setXorMode rather than assuming plain copying.
  setROP2(dc, xorMode ? R2_XORPEN : R2_COPYPEN);
}

void DCObject::moveRubberBand(int x, int y) {
  setROP2(dc, R2_XORPEN);
  // Removes the band at its old corner; this must come before bandEnd changes, or the old outline
  // would stay on the surface.
  bandRectangle();
  bandEnd = {x, y};
  bandRectangle();
  setROP2(dc, xorMode ? R2_XORPEN : R2_COPYPEN);
}

void DCObject::endRubberBand() {
  setROP2(dc, R2_XORPEN);
  // Drawing the last band once more removes it. Call this once per start, as another call would
  // make it visible again.
  bandRectangle();
  setROP2(dc, xorMode ? R2_XORPEN : R2_COPYPEN);
}

void DCObject::setPixel(int x, int y, ColorRef colour) { setPixelV(dc, x, y, colour); }
void DCObject::setPixel(int x, int y, float red, float green, float blue) { setPixel(x, y, colourOf(red, green, blue)); }
void DCObject::setPixel(int x, int y) { setPixel(x, y, penColour); }

void DCObject::drawText(int x, int y, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The length is measured from the buffer because vsnprintf returns the uncut length, which can
  // exceed what was stored.
  textOut(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

ColorRef DCObject::getPixel(int x, int y) { return platform::getPixel(dc, x, y); }

void DCObject::setPenColour(float red, float green, float blue) {
  penColour = colourOf(red, green, blue);
  makePen();
}

void DCObject::setColour(float red, float green, float blue) { setPenColour(red, green, blue); }

void DCObject::setFillColour(float red, float green, float blue) {
  fillColour = colourOf(red, green, blue);
  makeBrush();
}

// Goes straight to the context without being stored, as do text colour, transparency and
// alignment, so a context must be attached first.
void DCObject::setTextBackgroundColour(float red, float green, float blue) {
  setBkColor(dc, colourOf(red, green, blue));
}

void DCObject::setTransparentText(bool transparent) { setBkMode(dc, transparent ? TRANSPARENT : OPAQUE); }
void DCObject::setTextColour(float red, float green, float blue) { setTextColor(dc, colourOf(red, green, blue)); }

void DCObject::setPenWidth(int width) {
  penWidth = width;
  makePen();
}

void DCObject::dottedPen() {
  // The dashed flag is left alone, so dottedPen followed by dashedPen gives a dash-dot pen;
  // solidPen clears both.
  dotted = true;
  makePen();
}

void DCObject::dashedPen() {
  dashed = true;
  makePen();
}

void DCObject::solidPen() {
  dotted = dashed = false;
  makePen();
}

// Stores all the values first so that the pen is rebuilt only once.
void DCObject::setPen(float red, float green, float blue, int width, bool isDotted, bool isDashed) {
  penColour = colourOf(red, green, blue);
  penWidth = width;
  dotted = isDotted;
  dashed = isDashed;
  makePen();
}

void DCObject::setXorMode(bool on) {
  xorMode = on;
  setROP2(dc, on ? R2_XORPEN : R2_COPYPEN);
}

void DCObject::setFont(const char* face, int height, bool isBold, bool isItalic, bool isUnderline, float escapementDegrees,
                       float orientationDegrees) {
  // The name is cut to 31 characters plus the terminator, and null becomes an empty name.
  std::snprintf(fontFace, sizeof fontFace, "%s", face ? face : "");
  if (height != -1) {
    fontHeight = height;
    bold = isBold;
    italic = isItalic;
    underline = isUnderline;
    // Font angles are kept in tenths of a degree, so 45.5 degrees becomes 455.
    escapement = static_cast<int>(escapementDegrees * 10);
    orientation = static_cast<int>(orientationDegrees * 10);
  }
  makeFont();
}

void DCObject::setFontFace(const char* face) {
  std::snprintf(fontFace, sizeof fontFace, "%s", face ? face : "");
  makeFont();
}

void DCObject::setFontHeight(int height) {
  fontHeight = height;
  makeFont();
}

void DCObject::setFontBold(bool on) {
  bold = on;
  makeFont();
}

void DCObject::setFontItalic(bool on) {
  italic = on;
  makeFont();
}

void DCObject::setFontUnderline(bool on) {
  underline = on;
  makeFont();
}

void DCObject::setFontEscapement(float degrees) {
  escapement = static_cast<int>(degrees * 10);
  makeFont();
}

void DCObject::setFontOrientation(float degrees) {
  orientation = static_cast<int>(degrees * 10);
  makeFont();
}

void DCObject::setBackgroundColour(float red, float green, float blue) {
  setBackgroundColour(colourOf(red, green, blue));
}

void DCObject::setBackgroundColour(ColorRef colour) {
  if (dc) {
    // Puts the drawing pen and brush back in the context, so the background pair is not selected
    // when makeBackgroundObjects deletes it.
    selectObject(dc, pen);
    selectObject(dc, brush);
  }
  // Keeps the three colour bytes and drops the high byte, which a ColorRef can use for palette
  // flags.
  backgroundColour = colour & 0xFFFFFF;
  makeBackgroundObjects();
}

// Measures with the font selected in the context; null text or a failed measurement counts as 0.
int DCObject::textWidth(const char* text) {
  int w = 0, h = 0;
  if (!text || !getTextExtentPoint(dc, text, static_cast<int>(std::strlen(text)), w, h)) return 0;
  return w;
}

int DCObject::textHeight(const char* text) {
  int w = 0, h = 0;
  if (!text || !getTextExtentPoint(dc, text, static_cast<int>(std::strlen(text)), w, h)) return 0;
  return h;
}

void DCObject::setTextAlignment(const char* horizontal, const char* vertical) {
  unsigned align = 0;
  if (horizontal) {
    // Only the first letter counts, so "center" and "C" mean the same.
    switch (horizontal[0]) {
      case 'l': case 'L': align |= TA_LEFT; break;
      case 'r': case 'R': align |= TA_RIGHT; break;
      case 'c': case 'C': align |= TA_CENTER; break;
      default: break;
    }
  }
  if (vertical) {
    // Two letters are needed here because bottom and baseline both begin with b.
    if (!std::strncmp(vertical, "bo", 2) || !std::strncmp(vertical, "Bo", 2) || !std::strncmp(vertical, "BO", 2))
      align |= TA_BOTTOM;
    else if (!std::strncmp(vertical, "ba", 2) || !std::strncmp(vertical, "Ba", 2) || !std::strncmp(vertical, "BA", 2))
      align |= TA_BASELINE;
    else if (vertical[0] == 't' || vertical[0] == 'T')
      align |= TA_TOP;
  }
  setTextAlign(dc, align);
}

void DCObject::clear() {
  selectObject(dc, backgroundPen);
  selectObject(dc, backgroundBrush);
  // The background pen covers the border and the brush the inside. GDI leaves out the right and
  // bottom edges, so width() and height() reach exactly the last pixel.
  platform::rectangle(dc, 0, 0, width(), height());
  selectObject(dc, pen);
  selectObject(dc, brush);
}

// The base surface has no size, so clear covers nothing unless a derived class overrides these.
int DCObject::width() { return 0; }
int DCObject::height() { return 0; }

// This object is the source and target receives the pixels; a null target is ignored.
void DCObject::copyRectTo(DCObject* target, int x, int y, int w, int h, int sourceX, int sourceY) {
  if (target) bitBlt(target->dc, x, y, w, h, dc, sourceX, sourceY, SRCCOPY);
}

void DCObject::copyTo(DCObject* target, int x, int y) {
  // The block takes the target's size, not this surface's.
  if (target) bitBlt(target->dc, x, y, target->width(), target->height(), dc, 0, 0, SRCCOPY);
}

void DCObject::stretchRectTo(DCObject* target, int x, int y, int w, int h, int sourceX, int sourceY, int sourceWidth,
                             int sourceHeight) {
  if (target) stretchBlt(target->dc, x, y, w, h, dc, sourceX, sourceY, sourceWidth, sourceHeight, SRCCOPY);
}

void DCObject::stretchTo(DCObject* target, int x, int y, int w, int h, int sourceX, int sourceY) {
  // The source block has this surface's full size, scaled to w by h.
  if (target) stretchBlt(target->dc, x, y, w, h, dc, sourceX, sourceY, width(), height(), SRCCOPY);
}

// The reference forms forward to the virtual pointer forms, so overriding the pointer form changes
// both.
void DCObject::copyRectTo(DCObject& target, int x, int y, int w, int h, int sourceX, int sourceY) {
  copyRectTo(&target, x, y, w, h, sourceX, sourceY);
}

void DCObject::copyTo(DCObject& target, int x, int y) { copyTo(&target, x, y); }

void DCObject::stretchRectTo(DCObject& target, int x, int y, int w, int h, int sourceX, int sourceY, int sourceWidth,
                             int sourceHeight) {
  stretchRectTo(&target, x, y, w, h, sourceX, sourceY, sourceWidth, sourceHeight);
}

void DCObject::stretchTo(DCObject& target, int x, int y, int w, int h, int sourceX, int sourceY) {
  stretchTo(&target, x, y, w, h, sourceX, sourceY);
}

void DCObject::makePen() {
  // The old pen must leave the context before it can be deleted, so a stock pen stands in until
  // the new one is selected.
  if (dc) selectObject(dc, stockPen(BLACK_PEN));
  if (pen) deleteObject(pen);
  int style = PS_SOLID;
  // GDI shows dashes and dots only for pens up to one unit wide; wider ones come out solid.
  if (dashed && dotted) style = PS_DASHDOT;
  else if (dashed) style = PS_DASH;
  else if (dotted) style = PS_DOT;
  pen = createPen(style, penWidth, penColour);
  if (!pen) fatalError("Couldn't create drawing pen");
  if (dc && !selectObject(dc, pen)) fatalError("Couldn't make drawing pen active");
}

void DCObject::makeBrush() {
  if (dc) selectObject(dc, stockBrush(BLACK_BRUSH));
  if (brush) deleteObject(brush);
  brush = createSolidBrush(fillColour);
  if (!brush) fatalError("Couldn't create brush for filling objects");
  if (dc && !selectObject(dc, brush)) fatalError("Couldn't make brush for painting active");
}

void DCObject::makeFont() {
  FontHandle made = createFont(fontHeight, 0, escapement, orientation, bold ? FW_BOLD : FW_NORMAL, italic, underline,
                               false, fontFace);
  // Unlike pen and brush, a failed font is not fatal: the previous one stays selected and owned.
  if (!made) return;
  // Selecting the new font releases the old one from the context, so the deletion has to follow.
  if (dc) selectObject(dc, made);
  if (font) deleteObject(font);
  font = made;
}
