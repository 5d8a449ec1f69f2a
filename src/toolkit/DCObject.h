#pragma once

#include "platform/Drawing.h"
#include "platform/WindowTypes.h"

// A drawing surface: a device context with the drawing state kept beside it (pen
// colour, width and dashes, fill colour, background, XOR mode and font), from which
// the pen, brush and font are made again whenever a part of it changes. Colours given
// as three floats from 0 to 1 become bytes by truncating each component × 255. Arc
// angles are radians; font angles are degrees.
class DCObject {
 public:
  DCObject();
  virtual ~DCObject();
  DCObject(const DCObject&) = delete;
  DCObject& operator=(const DCObject&) = delete;

  virtual void moveTo(int x, int y);
  virtual void lineTo(int x, int y);
  virtual void line(int x1, int y1, int x2, int y2);
  virtual void polyline(const platform::Point* points, int count);
  virtual void polyline(const int* xs, const int* ys, int count);
  virtual void polylineTo(const platform::Point* points, int count);
  virtual void polyPolyline(const platform::Point* points, const int* counts, int polylines);
  virtual void bezier(const int* xs, const int* ys, int count);
  virtual void bezier(const platform::Point* points, int count);
  virtual void bezierTo(const platform::Point* points, int count);
  virtual void arcTo(int left, int top, int right, int bottom, float startAngle, float endAngle);
  virtual void arc(int left, int top, int right, int bottom, float startAngle, float endAngle);
  virtual void arcTo(int x, int y, int radius, float startAngle, float endAngle);
  virtual void arc(int x, int y, int radius, float startAngle, float endAngle);
  virtual void ellipse(int left, int top, int right, int bottom);
  virtual void circle(int x, int y, int radius);
  virtual void rectangle(const platform::Rect& rect);
  virtual void rectangle(int left, int top, int right, int bottom);
  virtual void roundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
  virtual void polygon(const platform::Point* points, int count);
  virtual void polyPolygon(const platform::Point* points, const int* counts, int polygons);
  virtual void fillEllipse(int left, int top, int right, int bottom);
  virtual void fillCircle(int x, int y, int radius);
  virtual void fillRectangle(const platform::Rect& rect);
  virtual void fillRectangle(int left, int top, int right, int bottom);
  virtual void fillRoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
  virtual void fillPolygon(const platform::Point* points, int count);
  virtual void fillPolyPolygon(const platform::Point* points, const int* counts, int polygons);
  // XOR feedback while dragging: start, any number of moves, end leave the surface as it was.
  virtual void startRubberBand(int x, int y);
  virtual void moveRubberBand(int x, int y);
  virtual void endRubberBand();
  virtual void setPixel(int x, int y, platform::ColorRef colour);
  virtual void setPixel(int x, int y, float red, float green, float blue);
  virtual void setPixel(int x, int y);
  // printf-style; at most 1023 characters are drawn.
  virtual void drawText(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
  virtual platform::ColorRef getPixel(int x, int y);
  virtual void setPenColour(float red, float green, float blue);
  virtual void setColour(float red, float green, float blue);
  virtual void setFillColour(float red, float green, float blue);
  virtual void setTextBackgroundColour(float red, float green, float blue);
  virtual void setTransparentText(bool transparent);
  virtual void setTextColour(float red, float green, float blue);
  virtual void setPenWidth(int width);
  virtual void dottedPen();
  virtual void dashedPen();
  virtual void solidPen();
  virtual void setPen(float red, float green, float blue, int width, bool dotted, bool dashed);
  virtual void setXorMode(bool on);
  // A height of −1 changes only the face.
  virtual void setFont(const char* face, int height, bool bold, bool italic, bool underline, float escapement,
                       float orientation);
  virtual void setFontFace(const char* face);
  virtual void setFontHeight(int height);
  virtual void setFontBold(bool bold);
  virtual void setFontItalic(bool italic);
  virtual void setFontUnderline(bool underline);
  virtual void setFontEscapement(float degrees);
  virtual void setFontOrientation(float degrees);
  virtual void setBackgroundColour(float red, float green, float blue);
  virtual void setBackgroundColour(platform::ColorRef colour);
  virtual int textWidth(const char* text);
  virtual int textHeight(const char* text);
  // Horizontal "l", "r" or "c"; vertical "t", "bo" (bottom) or "ba" (baseline); others keep left, top.
  virtual void setTextAlignment(const char* horizontal, const char* vertical);
  virtual void clear();
  virtual int width();
  virtual int height();
  virtual void copyRectTo(DCObject* target, int x, int y, int width, int height, int sourceX, int sourceY);
  virtual void copyTo(DCObject* target, int x, int y);
  virtual void stretchRectTo(DCObject* target, int x, int y, int width, int height, int sourceX, int sourceY,
                             int sourceWidth, int sourceHeight);
  virtual void stretchTo(DCObject* target, int x, int y, int width, int height, int sourceX, int sourceY);
  virtual void copyRectTo(DCObject& target, int x, int y, int width, int height, int sourceX, int sourceY);
  virtual void copyTo(DCObject& target, int x, int y);
  virtual void stretchRectTo(DCObject& target, int x, int y, int width, int height, int sourceX, int sourceY,
                             int sourceWidth, int sourceHeight);
  virtual void stretchTo(DCObject& target, int x, int y, int width, int height, int sourceX, int sourceY);
  virtual void makePen();
  virtual void makeBrush();
  virtual void makeFont();

  platform::DCHandle deviceContext() const { return dc; }
  // The radial point of an arc angle (radians) in a box: from the box's centre, 10000 × (cos, sin).
  static platform::Point radialPoint(int left, int top, int right, int bottom, float angle);

 protected:
  static platform::ColorRef colourOf(float red, float green, float blue);
  // Selects the current pen, brush and font into a context just taken.
  void attachContext(platform::DCHandle context);
  void makeBackgroundObjects();

  platform::DCHandle dc = nullptr;
  platform::ColorRef penColour = 0;
  platform::ColorRef fillColour = 0;
  platform::ColorRef backgroundColour = platform::rgb(255, 255, 255);
  int penWidth = 1;
  bool dotted = false;
  bool dashed = false;
  bool xorMode = false;
  platform::PenHandle pen = nullptr;
  platform::BrushHandle brush = nullptr;
  platform::PenHandle backgroundPen = nullptr;
  platform::BrushHandle backgroundBrush = nullptr;
  char fontFace[32] = {};
  int fontHeight = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int escapement = 0;
  int orientation = 0;
  platform::FontHandle font = nullptr;
  platform::Point bandStart;
  platform::Point bandEnd;

 private:
  void outline(bool (*draw)(platform::DCHandle, int, int, int, int), int left, int top, int right, int bottom);
  void bandRectangle();
};
