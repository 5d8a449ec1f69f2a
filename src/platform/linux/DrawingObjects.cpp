// Pens, brushes, fonts, bitmaps and palettes, and the stock objects.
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

// Builds the objects that drawing code selects into contexts and keeps each as a record in a
// handle table of the shared state, so callers only hold handles. Without that state the creating
// calls return null and the deleting calls false. Stock pens, brushes and the system font are made
// on first request, cached and flagged stock, which makes deleteFrom report success and leave them
// in place. An object still selected in a context is only marked for deletion.
PenHandle createPen(int style, int width, ColorRef colour) {
  State* s = state();
  if (!s || style < PS_SOLID || style > PS_NULL) return nullptr;
  auto pen = std::make_unique<PenRecord>();
  pen->style = style;
  pen->width = std::clamp(width, 0, 1000);
  // The mask keeps the 24 colour bits and drops whatever flags a caller left in the top byte.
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

FontHandle createFont(int height, int, int escapement, int, int weight, bool italic, bool underline, bool,
                      const char* face) {
  State* s = state();
  if (!s) return nullptr;
  // The sign of the height is ignored, so -16 and 16 both ask for 16 pixels, and 0 becomes 1.
  int pixels = std::clamp(std::abs(height), 1, 2000);
  // Escapement counts tenths of a degree: 900 gives 90 degrees, or pi/2.
  double angle = escapement / 10.0 * M_PI / 180.0;
  FcMatrix matrix;
  FcMatrixInit(&matrix);
  // Whole turns count as unrotated, so 3600 passes no matrix to openFont.
  bool rotated = escapement % 3600 != 0;
  if (rotated) FcMatrixRotate(&matrix, std::cos(angle), std::sin(angle));
  XftFont* font = openFont(face, pixels, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR,
                           italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN, rotated ? &matrix : nullptr);
  if (!font) return nullptr;
  auto record = std::make_unique<FontRecord>();
  record->font = font;
  record->height = pixels;
  record->escapement = escapement;
  record->underline = underline;
  return s->fonts.add(std::move(record));
}

// The context is ignored, because createBitmap gives each pixmap the display's own depth.
BitmapHandle createCompatibleBitmap(DCHandle, int width, int height) { return createBitmap(width, height, 1, 32); }

BitmapHandle createBitmap(int width, int height, int, int) {
  State* s = state();
  if (!s) return nullptr;
  // Besides the limit on each side, the area may not exceed 2^26 pixels: 8192 x 8192 just passes,
  // 8193 x 8192 fails.
  if (width < 0 || height < 0 || width > 32767 || height > 32767 ||
      static_cast<long long>(width) * height > (1LL << 26)) {
    recordError(8, "The bitmap is too large");
    return nullptr;
  }
  auto record = std::make_unique<BitmapRecord>();
  record->width = width;
  record->height = height;
  // X rejects pixmaps with a zero side, so an empty bitmap gets a pixel of backing while its
  // record keeps the requested 0.
  record->pixmap = XCreatePixmap(s->display, s->root, static_cast<unsigned>(std::max(width, 1)),
                                 static_cast<unsigned>(std::max(height, 1)), static_cast<unsigned>(s->depth));
  if (!record->pixmap) return nullptr;
  return s->bitmaps.add(std::move(record));
}

PaletteHandle createPalette(const PaletteEntry* entries, int count) {
  State* s = state();
  if (!s || !entries || count <= 0 || count > 65536) return nullptr;
  auto record = std::make_unique<PaletteRecord>();
  // The entries are copied, so the caller may release its array after the call.
  record->entries.assign(entries, entries + count);
  return s->palettes.add(std::move(record));
}

PenHandle stockPen(int which) {
  State* s = state();
  if (!s) return nullptr;
  auto it = s->stockPens.find(which);
  if (it != s->stockPens.end()) return it->second;
  auto pen = std::make_unique<PenRecord>();
  pen->stock = true;
  // Indexes other than NULL_PEN and WHITE_PEN end up as a solid pen of colour 0, black.
  pen->style = which == NULL_PEN ? PS_NULL : PS_SOLID;
  pen->colour = which == WHITE_PEN ? rgb(255, 255, 255) : 0;
  PenHandle handle = s->pens.add(std::move(pen));
  s->stockPens[which] = handle;
  return handle;
}

BrushHandle stockBrush(int which) {
  State* s = state();
  if (!s) return nullptr;
  auto it = s->stockBrushes.find(which);
  if (it != s->stockBrushes.end()) return it->second;
  auto brush = std::make_unique<BrushRecord>();
  brush->stock = true;
  // Hollow makes useBrush return false, so fills with this brush are skipped.
  brush->hollow = which == NULL_BRUSH;
  brush->colour = which == WHITE_BRUSH ? rgb(255, 255, 255) : 0;
  BrushHandle handle = s->brushes.add(std::move(brush));
  s->stockBrushes[which] = handle;
  return handle;
}

FontHandle stockFont(int) {
  State* s = state();
  if (!s) return nullptr;
  if (!s->systemFont) {
    // The font itself is opened when text is first drawn or measured with it (see
    // fontOf): every device context starts with it, and most never write a word.
    auto record = std::make_unique<FontRecord>();
    // This height must agree with the size fontOf opens, since it is recorded before any font
    // exists.
    record->height = 13;
    record->stock = true;
    s->systemFont = s->fonts.add(std::move(record));
  }
  return s->systemFont;
}

XftFont* detail::fontOf(FontRecord& record) {
  // A failed open leaves the field null, so the next call tries again.
  if (!record.font && record.stock) record.font = openFont("sans-serif", 13, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, nullptr);
  return record.font;
}

bool deleteObject(PenHandle pen) { return state() && deleteFrom(S().pens, pen); }
bool deleteObject(BrushHandle brush) {
  if (!state()) return false;
  // System colour brushes are shared through their own table, so deleting one reports success but
  // keeps it.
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
  // Contexts that still hold the handle can go on finding the record.
  if (record->selections > 0) record->deletePending = true;
  else S().palettes.remove(palette);
  return true;
}

// On failure width and height are left untouched.
bool getBitmapSize(BitmapHandle bitmap, int& width, int& height) {
  BitmapRecord* record = state() ? S().bitmaps.find(bitmap) : nullptr;
  if (!record) return false;
  width = record->width;
  height = record->height;
  return true;
}

}  // namespace platform
