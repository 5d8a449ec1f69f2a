// Copying pictures between device contexts (bitBlt, stretchBlt), also onto a printed page.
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

namespace {

// Draws an image of any size into the given rectangle of the page by way of a temporary cairo
// surface. The image stays the caller's: stretchBlt destroys it afterwards.
void paintImageOnPrinter(DCRecord& printer, XImage* image, int x, int y, int width, int height) {
  int w = image->width, h = image->height;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  unsigned char* data = cairo_image_surface_get_data(surface);
  // Cairo chooses the length of a row and may pad it, so rows are reached through the stride and
  // not through w * 4.
  int stride = cairo_image_surface_get_stride(surface);
  cairo_surface_flush(surface);
  for (int row = 0; row < h; ++row) {
    auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
    for (int col = 0; col < w; ++col) {
      // The X visual may lay its colours out differently from cairo, so each pixel is taken apart
      // and packed anew: red 255, green 128, blue 0 becomes 0xFF8000.
      ColorRef c = colourOfPixel(XGetPixel(image, col, row));
      out[col] = (static_cast<std::uint32_t>(redOf(c)) << 16) | (greenOf(c) << 8) | blueOf(c);
    }
  }
  // Cairo has to be told that its pixels were changed behind its back before the surface serves as
  // a source.
  cairo_surface_mark_dirty(surface);
  cairo_t* cr = printer.cairo;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, static_cast<double>(width) / w, static_cast<double>(height) / h);
  cairo_set_source_surface(cr, surface, 0, 0);
  // The filter belongs to the source pattern, so it can only be set once the surface is the
  // source. Nearest keeps pixels hard-edged, like the sampling in stretchBlt.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

}  // namespace

bool bitBlt(DCHandle target, int x, int y, int width, int height, DCHandle source, int sx, int sy, std::uint32_t) {
  DCRecord* to = findDC(target);
  DCRecord* from = findDC(source);
  if (!to || !from || width <= 0 || height <= 0) return false;
  // A page is drawn through cairo, which XCopyArea can't reach; equal sizes on both sides make
  // this a copy at scale 1.
  if (to->kind == DCKind::Printer) return stretchBlt(target, x, y, width, height, source, sx, sy, width, height, SRCCOPY);
  // Nothing left to copy after clipping counts as success.
  if (!clipSource(*from, x, y, width, height, sx, sy)) return true;
  Display* display = S().display;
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
  // The X protocol carries image sizes in 16 bits.
  if (width > 65535 || height > 65535) return false;
  // cx and cy gather what clipping cuts off at the left and top, still in source pixels; the full
  // sw and sh are kept for the scale.
  int cx = 0, cy = 0, cw = sw, ch = sh, csx = sx, csy = sy;
  if (!clipSource(*from, cx, cy, cw, ch, csx, csy)) return true;
  XImage* image = readImage(*from, csx, csy, cw, ch);
  if (!image) {
    recordError(6, "Couldn't read the source picture");
    return false;
  }
  // The source rectangle's visible part maps onto the matching part of the target.
  double scaleX = static_cast<double>(width) / sw, scaleY = static_cast<double>(height) / sh;
  // With 100 source columns drawn 200 wide, the scale is 2; if clipping cuts 10 columns at the
  // left, the target starts 20 further right and is 180 wide.
  int tx = x + static_cast<int>(cx * scaleX), ty = y + static_cast<int>(cy * scaleY);
  int tw = std::max(1, static_cast<int>(cw * scaleX)), th = std::max(1, static_cast<int>(ch * scaleY));
  if (to->kind == DCKind::Printer) {
    if (to->cairo) paintImageOnPrinter(*to, image, tx, ty, tw, th);
    XDestroyImage(image);
    return to->cairo != nullptr;
  }
  Display* display = S().display;
  XImage* out = XCreateImage(display, S().visual, static_cast<unsigned>(S().depth), ZPixmap, 0, nullptr,
                             static_cast<unsigned>(tw), static_cast<unsigned>(th), 32, 0);
  if (!out) {
    XDestroyImage(image);
    return false;
  }
  // XDestroyImage releases the pixels with free(), so they must come from malloc.
  out->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(out->bytes_per_line) * th));
  if (!out->data) {
    XDestroyImage(out);
    XDestroyImage(image);
    return false;
  }
  for (int row = 0; row < th; ++row) {
    // Each target row takes the nearest source row at or before it: at scale 2, row 5 reads row 2.
    // The limit keeps rounding from stepping past the last row.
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

}  // namespace platform
