#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/WindowTypes.h"

// Drawing on windows and off-screen bitmaps: device contexts with a selected pen,
// brush, font and (for memory contexts) bitmap, in the manner the toolkit expects.
// Coordinates are pixels with y growing downwards. Rectangles exclude their right and
// bottom edges; lines exclude their last point.

namespace platform {

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_NULL = 5;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;

// Raster operations.
constexpr int R2_COPYPEN = 13;
constexpr int R2_XORPEN = 7;
constexpr std::uint32_t SRCCOPY = 0x00CC0020;

// Text.
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// Device capabilities.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int RC_BITBLT = 1;
constexpr int RC_PALETTE = 0x0100;
constexpr int RC_STRETCHBLT = 0x0800;

// Edges.
constexpr unsigned BDR_RAISEDOUTER = 0x1;
constexpr unsigned BDR_SUNKENOUTER = 0x2;
constexpr unsigned BDR_RAISEDINNER = 0x4;
constexpr unsigned BDR_SUNKENINNER = 0x8;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr unsigned BF_LEFT = 0x1;
constexpr unsigned BF_TOP = 0x2;
constexpr unsigned BF_RIGHT = 0x4;
constexpr unsigned BF_BOTTOM = 0x8;
constexpr unsigned BF_RECT = 0xF;
constexpr unsigned BF_ADJUST = 0x2000;

// Device-independent bitmaps.
constexpr unsigned DIB_RGB_COLORS = 0;
constexpr std::uint32_t CBM_INIT = 4;
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint8_t PC_RESERVED = 1;

#pragma pack(push, 1)
struct BitmapInfoHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t coloursUsed = 0;
  std::uint32_t coloursImportant = 0;
};
#pragma pack(pop)
static_assert(sizeof(BitmapInfoHeader) == 40, "the information header is 40 bytes");

struct PaletteEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t flags = 0;
};

// ---- objects ----
PenHandle createPen(int style, int width, ColorRef colour);
BrushHandle createSolidBrush(ColorRef colour);
// height: pixel height of the characters (the sign is ignored); angles in tenths of a degree.
FontHandle createFont(int height, int width, int escapement, int orientation, int weight, bool italic, bool underline,
                      bool strikeOut, const char* face);
BitmapHandle createCompatibleBitmap(DCHandle dc, int width, int height);
BitmapHandle createBitmap(int width, int height, int planes, int bitsPerPixel);
PaletteHandle createPalette(const PaletteEntry* entries, int count);
PenHandle stockPen(int which);
BrushHandle stockBrush(int which);
FontHandle stockFont(int which);
// Deleting a stock object or an object still selected into a context does nothing.
bool deleteObject(PenHandle pen);
bool deleteObject(BrushHandle brush);
bool deleteObject(FontHandle font);
bool deleteObject(BitmapHandle bitmap);
bool deleteObject(PaletteHandle palette);
bool getBitmapSize(BitmapHandle bitmap, int& width, int& height);

// ---- contexts ----
// A memory context draws into the bitmap selected into it (a 1 × 1 one at first).
DCHandle createCompatibleDC(DCHandle dc);
bool deleteDC(DCHandle dc);
// The screen's context, for reference only (released with releaseDC(nullptr, dc)).
DCHandle getScreenDC();
PenHandle selectObject(DCHandle dc, PenHandle pen);
BrushHandle selectObject(DCHandle dc, BrushHandle brush);
FontHandle selectObject(DCHandle dc, FontHandle font);
BitmapHandle selectObject(DCHandle dc, BitmapHandle bitmap);
PaletteHandle selectPalette(DCHandle dc, PaletteHandle palette, bool forceBackground);
int realizePalette(DCHandle dc);
int getDeviceCaps(DCHandle dc, int index);

int setROP2(DCHandle dc, int mode);
int getROP2(DCHandle dc);
ColorRef setTextColor(DCHandle dc, ColorRef colour);
ColorRef setBkColor(DCHandle dc, ColorRef colour);
int setBkMode(DCHandle dc, int mode);
unsigned setTextAlign(DCHandle dc, unsigned align);
unsigned getTextAlign(DCHandle dc);

// ---- drawing ----
bool moveToEx(DCHandle dc, int x, int y, Point* previous);
Point getCurrentPosition(DCHandle dc);
bool lineTo(DCHandle dc, int x, int y);
bool polyline(DCHandle dc, const Point* points, int count);
bool polylineTo(DCHandle dc, const Point* points, int count);
bool polyPolyline(DCHandle dc, const Point* points, const int* counts, int polylines);
bool polyBezier(DCHandle dc, const Point* points, int count);
bool polyBezierTo(DCHandle dc, const Point* points, int count);
// Counter-clockwise on the screen from the radial through (xStart, yStart) to the one
// through (xEnd, yEnd) of the ellipse in the box.
bool arc(DCHandle dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
bool arcTo(DCHandle dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
bool ellipse(DCHandle dc, int left, int top, int right, int bottom);
bool rectangle(DCHandle dc, int left, int top, int right, int bottom);
bool roundRect(DCHandle dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
bool polygon(DCHandle dc, const Point* points, int count);
bool polyPolygon(DCHandle dc, const Point* points, const int* counts, int polygons);
bool fillRect(DCHandle dc, const Rect& rect, BrushHandle brush);
bool drawEdge(DCHandle dc, Rect& rect, unsigned edge, unsigned flags);
ColorRef setPixelV(DCHandle dc, int x, int y, ColorRef colour);
// 0xFFFFFFFF outside the surface.
ColorRef getPixel(DCHandle dc, int x, int y);
bool textOut(DCHandle dc, int x, int y, const char* text, int length);
bool getTextExtentPoint(DCHandle dc, const char* text, int length, int& width, int& height);

bool bitBlt(DCHandle target, int x, int y, int width, int height, DCHandle source, int sourceX, int sourceY,
            std::uint32_t rop);
bool stretchBlt(DCHandle target, int x, int y, int width, int height, DCHandle source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, std::uint32_t rop);

// Reads rows of a bitmap (bottom row first). With bits null only the header is filled:
// the bitmap's own format when bitCount is 0, else the asked format's image size.
// Formats: 1, 4, 8 (a grey or given colour table after the header), 16 (5-5-5), 24, 32.
// Returns the number of rows copied (or, without bits, 1 on success); 0 on failure.
int getDIBits(DCHandle dc, BitmapHandle bitmap, unsigned startRow, unsigned rows, void* bits, void* info,
              unsigned usage);
// Makes a bitmap from a header (information or core header) with its colour table or
// masks, and the pixels. The pixels must hold every row; nothing else is trusted.
BitmapHandle createDIBitmap(DCHandle dc, const void* info, std::size_t infoSize, std::uint32_t init, const void* bits,
                            std::size_t bitsSize, unsigned usage);

}  // namespace platform
