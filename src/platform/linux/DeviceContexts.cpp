// Device contexts: making and deleting them, selecting objects into them and their modes.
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

// The handle passed in is ignored. The new context starts with the stock bitmap selected and
// counted, so deleteDC and swapSelection can release its bitmap slot like any other selection.
DCHandle createCompatibleDC(DCHandle) {
  State* s = state();
  if (!s) return nullptr;
  auto dc = std::make_unique<DCRecord>();
  dc->kind = DCKind::Memory;
  BitmapHandle bitmap = stockBitmap();
  BitmapRecord* bitmapRecord = s->bitmaps.find(bitmap);
  dc->bitmap = bitmap;
  ++bitmapRecord->selections;
  dc->drawable = bitmapRecord->pixmap;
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
  // By default X clips drawing on a window where its children cover it. On the root that would
  // leave out the area under every other mapped window.
  XSetSubwindowMode(s->display, dc->gc, IncludeInferiors);
  return addContext(std::move(dc));
}

bool deleteDC(DCHandle dc) {
  DCRecord* record = findDC(dc);
  if (!record) return false;
  State& s = S();
  // The handles are copied first because remove ends the record's life, and nothing may read
  // through it afterwards.
  PenHandle pen = record->pen;
  BrushHandle brush = record->brush;
  FontHandle font = record->font;
  BitmapHandle bitmap = record->bitmap;
  PaletteHandle palette = record->palette;
  // A window that keeps this context as its own must forget it, or ownDC would go on naming a
  // removed context.
  if (WindowRecord* window = findWindow(record->window))
    if (window->ownDC == dc) window->ownDC = nullptr;
  s.contexts.remove(dc);
  releaseSelection(s.pens, pen);
  releaseSelection(s.brushes, brush);
  releaseSelection(s.fonts, font);
  releaseSelection(s.bitmaps, bitmap);
  // The last context to let go of a palette marked for deletion removes it: with two selections
  // the first deleteDC leaves one and the palette stays, the second reaches zero and removes it.
  if (PaletteRecord* p = s.palettes.find(palette)) {
    if (p->selections > 0) --p->selections;
    if (p->selections == 0 && p->deletePending) s.palettes.remove(palette);
  }
  return true;
}

// Puts the handle in the slot and returns the one it replaces. An unknown object, or one waiting
// for deletion, gives null and leaves the slot and both counts as they were.
template <typename Record, typename Handle>
static Handle swapSelection(HandleTable<Record, Handle>& table, Handle& slot, Handle handle) {
  Record* record = table.find(handle);
  if (!record || record->deletePending) return nullptr;
  Handle old = slot;
  // Selecting the same object again returns before any counting, so one slot never holds two
  // selections of it.
  if (old == handle) return old;
  ++record->selections;
  slot = handle;
  releaseSelection(table, old);
  return old;
}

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

BitmapHandle selectObject(DCHandle dc, BitmapHandle bitmap) {
  DCRecord* record = findDC(dc);
  // Only a memory context draws on a bitmap; the drawable of the other kinds must not be replaced.
  if (!record || record->kind != DCKind::Memory) return nullptr;
  BitmapRecord* bitmapRecord = S().bitmaps.find(bitmap);
  if (!bitmapRecord) return nullptr;
  BitmapHandle old = swapSelection(S().bitmaps, record->bitmap, bitmap);
  if (!old) return nullptr;
  // The drawable has to follow the selection, or drawing would go on into the previous bitmap's
  // pixmap.
  record->drawable = bitmapRecord->pixmap;
  return old;
}

PaletteHandle selectPalette(DCHandle dc, PaletteHandle palette, bool) {
  DCRecord* record = findDC(dc);
  PaletteRecord* paletteRecord = state() ? S().palettes.find(palette) : nullptr;
  if (!record || !paletteRecord) return nullptr;
  PaletteHandle old = record->palette;
  // The new palette is counted before the old one is let go. Selecting the same palette again thus
  // goes from 1 to 2 and back to 1, never touching 0, where a pending deletion would remove it.
  ++paletteRecord->selections;
  record->palette = palette;
  if (PaletteRecord* oldRecord = S().palettes.find(old)) {
    if (oldRecord->selections > 0) --oldRecord->selections;
    if (oldRecord->selections == 0 && oldRecord->deletePending) S().palettes.remove(old);
  }
  return old;
}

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
  // Memory contexts are answered here too, with the screen's size and depth rather than those of
  // their bitmap.
  switch (index) {
    case HORZRES: return DisplayWidth(S().display, S().screen);
    case VERTRES: return DisplayHeight(S().display, S().screen);
    // A depth of 24 is reported as 32, while 16 or less is reported as it is.
    case BITSPIXEL: return S().depth > 16 ? 32 : S().depth;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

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
  // Cannot be mistaken for a colour set here, since those keep only their low 24 bits.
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
  if (!record || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = record->backMode;
  record->backMode = mode;
  return old;
}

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

}  // namespace platform
