// Device-independent bitmaps: reading and writing a bitmap's pixels in a given layout.
#include "platform/Drawing.h"

#include <cairo/cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/LastError.h"
#include "platform/linux/DrawingSupport.h"
#include "platform/linux/SharedImage.h"

namespace platform {

using namespace detail;

namespace {

// Bytes in a row, padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
// gives 4 words, so 16 bytes.
int strideOf(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

// Builds the value low byte first on any machine and at any alignment. The top byte is made
// unsigned before its shift, as 0x80 or more would not fit a signed int.
std::uint32_t read32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

// The position of the mask's lowest set bit: 10 for 0x7C00. An empty mask gives 0; without that
// test the loop would never end.
int lowestBit(std::uint32_t mask) {
  int shift = 0;
  while (mask && !((mask >> shift) & 1)) ++shift;
  return shift;
}

// A 32-bit image whose pixels lie in memory as blue, green, red and an unused byte, as
// on little-endian machines with the usual 24-bit true-colour visual. An image read from
// a pixmap carries no colour masks; its pixels are those of the visual in use.
bool isBlueFirst32(const XImage& image) {
  const std::uint32_t one = 1;
  // The byte order matters because copyBlueFirstRows handles pixels as whole integers: its mask
  // clears the fourth byte in memory only where that is the highest one.
  bool littleEndian = *reinterpret_cast<const unsigned char*>(&one) == 1;
  const Visual* visual = S().visual;
  unsigned long red = image.red_mask ? image.red_mask : visual->red_mask;
  unsigned long green = image.green_mask ? image.green_mask : visual->green_mask;
  unsigned long blue = image.blue_mask ? image.blue_mask : visual->blue_mask;
  // Rows must also start on 4-byte boundaries from the image's start, since they are read through
  // a 32-bit pointer.
  return littleEndian && image.bits_per_pixel == 32 && image.byte_order == LSBFirst && red == 0xFF0000 &&
         green == 0x00FF00 && blue == 0x0000FF && image.bytes_per_line % 4 == 0;
}

// Rows startRow to startRow + rows - 1 of the output, counted from the bottom of the
// picture, as 32-bit pixels with the unused fourth byte cleared, from an image that holds
// them in that layout already.
void copyBlueFirstRows(const XImage& image, int height, unsigned startRow, unsigned rows, unsigned char* out,
                       int stride) {
  int width = image.width;
  for (unsigned r = 0; r < rows; ++r) {
    // X images run from the top down, the output from the bottom up: with height 100 and startRow
    // 10, the first output row is y = 89. The caller must keep startRow + rows within the height,
    // or y would go negative.
    int y = height - 1 - static_cast<int>(startRow + r);
    const auto* from = reinterpret_cast<const std::uint32_t*>(image.data + static_cast<std::size_t>(y) * image.bytes_per_line);
    auto* to = reinterpret_cast<std::uint32_t*>(out + static_cast<std::size_t>(r) * stride);
    for (int x = 0; x < width; ++x) to[x] = from[x] & 0x00FFFFFFu;
  }
}

}  // namespace

// Answers three kinds of call: a bitCount of 0 asks for the bitmap's description, null bits asks
// for the sizes in the chosen layout, and otherwise pixels are copied and the number of rows is
// returned. The context only has to exist; the pixels come from the bitmap's own pixmap.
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
    // A description has no layout chosen by the caller, so nothing is written to bits; passing a
    // buffer here returns 0 although the header is filled in.
    return bits ? 0 : 1;
  }
  int bitCount = header->bitCount;
  if (bitCount != 16 && bitCount != 24 && bitCount != 32) {
    recordError(13, "Only 16, 24 and 32 bits per pixel can be read from a bitmap");
    return 0;
  }
  // The bitmap's own size replaces whatever the caller had set, so nothing is scaled. The height
  // is positive, which marks rows stored from the bottom up.
  header->width = width;
  header->height = height;
  header->compression = BI_RGB;
  int stride = strideOf(width, bitCount);
  header->imageSize = static_cast<std::uint32_t>(stride * height);
  if (!bits) return 1;
  if (startRow >= static_cast<unsigned>(height)) return 0;
  // Cuts the request to the rows that exist: at height 100, startRow 90 with 20 rows gives 10. The
  // test before it keeps the unsigned subtraction from wrapping round.
  rows = std::min<unsigned>(rows, static_cast<unsigned>(height) - startRow);
  if (width <= 0 || rows == 0) return 0;
  if (bitCount == 32) {
    // Recording reads a whole window this way for every frame: through memory shared
    // with the server where it offers that, kept with the bitmap.
    if (!record->shared) record->shared = SharedImage::create(S().display, S().visual, S().depth, width, height);
    SharedImage* shared = record->shared.get();
    // If there is no shared image, its layout differs or the read fails, control falls through to
    // the ordinary XGetImage path below.
    if (shared && isBlueFirst32(shared->image()) && shared->read(record->pixmap)) {
      copyBlueFirstRows(shared->image(), height, startRow, rows, static_cast<unsigned char*>(bits), stride);
      return static_cast<int>(rows);
    }
  }
  XImage* image = XGetImage(S().display, record->pixmap, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return 0;
  auto* out = static_cast<unsigned char*>(bits);
  if (bitCount == 32 && isBlueFirst32(*image)) {
    // The common visual holds the bytes the layout asks for already: each row is copied
    // whole, with the unused fourth byte cleared, instead of pixel by pixel.
    copyBlueFirstRows(*image, height, startRow, rows, out, stride);
    XDestroyImage(image);
    return static_cast<int>(rows);
  }
  for (unsigned r = 0; r < rows; ++r) {
    // Row r of the output counts from the bottom of the picture.
    int y = height - 1 - static_cast<int>(startRow + r);
    unsigned char* line = out + static_cast<std::size_t>(r) * stride;
    // Also clears the padding that the pixel loop doesn't reach: 5 pixels of 24 bits fill 15 of
    // the row's 16 bytes.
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
        // Five bits for each component with red highest and the top bit clear, stored low byte
        // first. White gives 31 in each field, so 0x7FFF.
        unsigned v = ((redOf(c) >> 3) << 10) | ((greenOf(c) >> 3) << 5) | (blueOf(c) >> 3);
        line[x * 2] = static_cast<unsigned char>(v & 0xFF);
        line[x * 2 + 1] = static_cast<unsigned char>(v >> 8);
      }
    }
  }
  XDestroyImage(image);
  return static_cast<int>(rows);
}

// Checks the header, size, format and pixel length before it creates anything, so those failures
// leave nothing to undo. Later failures delete the new bitmap before returning null.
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
  // The short header holds 16-bit sizes, and its colour table has three bytes for each entry
  // instead of four. The signed casts keep a negative height, which is tested below.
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
  // A negative height means that the first stored row is the top of the picture; from here on only
  // the flag carries that.
  bool topDown = height < 0;
  if (topDown) height = -height;
  // The product is taken in 64 bits and limited to 67,108,864 pixels: 8192 by 8192 just fits,
  // while 32767 by 2049 is refused although each side is allowed.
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
  // Pixels are needed only with CBM_INIT, and each row counts with its padding: 5 by 2 pixels at
  // 24 bits need 32 bytes.
  if ((init & CBM_INIT) && (!bits || bitsSize < stride * static_cast<std::size_t>(height))) {
    recordError(13, "The bitmap's pixels are incomplete");
    return nullptr;
  }
  // Colour table or masks after the header.
  std::vector<ColorRef> table;
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bitCount == 32) {
    masks[0] = 0x00FF0000;
    masks[1] = 0x0000FF00;
    masks[2] = 0x000000FF;
  }
  if (bitCount <= 8) {
    std::size_t entries = std::size_t(1) << bitCount;
    // The header can only shorten the table; 0 means the full size, 16 entries at 4 bits.
    if (coloursUsed > 0 && coloursUsed < entries) entries = coloursUsed;
    for (std::size_t i = 0; i < entries; ++i) {
      std::size_t at = headerSize + i * tableEntry;
      // A table that is cut short ends here without an error; pixels that refer to the lost
      // entries become colour 0.
      if (at + 3 > infoSize) break;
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
  // Without CBM_INIT the bitmap is returned as createBitmap made it, and bits is not read.
  if (!handle || !(init & CBM_INIT)) return handle;
  BitmapRecord* record = s->bitmaps.find(handle);
  XImage* image = XCreateImage(s->display, s->visual, static_cast<unsigned>(s->depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (!image) {
    deleteObject(handle);
    return nullptr;
  }
  // Allocated only now because Xlib works out bytes_per_line when it creates the image. It must
  // come from malloc, as XDestroyImage frees it together with the image.
  image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
  if (!image->data) {
    XDestroyImage(image);
    deleteObject(handle);
    return nullptr;
  }
  // Scales a masked field to 0 to 255: with mask 0x7C00 the shift is 10 and the maximum 31, so a
  // field of 16 becomes 16 * 255 / 31 = 131. An empty mask gives 0 instead of dividing by zero.
  auto component = [](std::uint32_t value, std::uint32_t mask) -> int {
    if (!mask) return 0;
    int shift = lowestBit(mask);
    std::uint32_t maximum = mask >> shift;
    return static_cast<int>(((value & mask) >> shift) * 255 / maximum);
  };
  auto* pixels = static_cast<const unsigned char*>(bits);
  for (int y = 0; y < height; ++y) {
    // y counts from the top of the new image, so for rows stored from the bottom up y = 0 takes
    // the last one.
    const unsigned char* line = pixels + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      ColorRef c = 0;
      if (bitCount <= 8) {
        int bitIndex = x * bitCount;
        // The leftmost pixel sits in a byte's highest bits. At 4 bits, x = 3 has bitIndex 12: byte
        // 1, shifted by 8 - 4 - 4 = 0, which is the low half.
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
  // Frees the pixel buffer as well; XPutImage has already taken its copy of the data.
  XDestroyImage(image);
  return handle;
}

}  // namespace platform
