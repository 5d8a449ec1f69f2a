// BMP files: the reader turns 8, 16, 24 and 32-bit pictures into 4-byte pixels; the
// writer always writes 24 bits per pixel.

#include <cstring>
#include <new>

#include "imagefile/binaryFile.h"
#include "imagefile/image.h"

namespace {

constexpr int fileHeaderSize = 14;
constexpr int coreHeaderSize = 12;
constexpr int infoHeaderSize = 40;
constexpr std::uint32_t bitFields = 3;
constexpr const char* prematureEnd = "Premature end of file reached";

// Header fields in the form the decoders need, whichever header layout the file used. Width and
// height are 64-bit so that products such as width * 3 are computed without overflow before they
// are compared with a limit.
struct bmpHeader {
  std::int64_t width = 0;
  std::int64_t height = 0;
  int bitCount = 0;
  std::uint32_t compression = 0;
  bool core = false;            // 12-byte header: 3-byte colour-table entries
  bool masksInHeader = false;   // headers of 52 bytes and more carry the bit-field masks
  std::uint32_t masks[3] = {};  // red, green, blue
};

// One colour of a 16 or 32-bit pixel: where its mask sits and how to scale it to 0-255.
class maskChannel {
 public:
  // Finds the lowest set bit of the mask and the largest value the colour can take, then fills a
  // table so that most pixels need a lookup, not a division. For mask 0x7C00, shift becomes 10 and
  // maximum 31, so a stored 16 gives 16 * 255 / 31 = 131 and 31 gives 255.
  explicit maskChannel(std::uint32_t bits) : mask(bits) {
    // Returning here also keeps the loop below from looking for a set bit that a zero mask does
    // not have; maximum stays 0, so each lookup reads table[0].
    if (mask == 0) return;  // no such colour in the file: always 0
    while (!(mask >> shift & 1)) ++shift;
    maximum = mask >> shift;
    if (maximum <= 255)
      for (std::uint32_t v = 0; v <= maximum; ++v) table[v] = static_cast<unsigned char>(v * 255 / maximum);
  }

  unsigned char operator()(std::uint32_t value) const {
    std::uint32_t v = (value & mask) >> shift;  // never above maximum, even for masks with holes
    if (maximum <= 255) return table[v];
    // Masks wider than 8 bits are scaled per pixel, in 64 bits because v * 255 can exceed 32 bits.
    // With a 10-bit mask, 512 gives 512 * 255 / 1023 = 127.
    return static_cast<unsigned char>(static_cast<std::uint64_t>(v) * 255 / maximum);
  }

 private:
  std::uint32_t mask;
  int shift = 0;
  std::uint32_t maximum = 0;
  unsigned char table[256] = {};
};

// Rounds a row up to the multiple of 4 bytes that BMP rows occupy: 9 bytes (three 24-bit pixels)
// become 12, and 8 stay 8.
std::uint64_t paddedRow(std::uint64_t bytes) { return (bytes + 3) & ~std::uint64_t{3}; }

// Reads the rows of pixel data in one read.
std::unique_ptr<unsigned char[]> readRows(image& picture, binaryFile& file, std::uint64_t stride, std::uint64_t rows) {
  // This comes before the allocation, so a header that claims far more rows than the file holds
  // ends here and reserves nothing.
  if (!file.holdsRows(stride, rows)) picture.fail(prematureEnd);
  // At the supported depths a padded row takes at most 4 bytes per pixel (one 24-bit pixel pads
  // from 3 to 4), so the size check in readBMP bounds this product too.
  std::uint64_t total = stride * rows;
  std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[total]);
  if (!block) picture.fail("Couldn't allocate memory for the image");
  std::size_t got = file.readSome(block.get(), total);
  std::memset(block.get() + got, 0, total - got);  // what a short last row does not supply
  return block;
}

// Moves from the end of what has been read to the pixel data. A gap of zero or less leaves the
// position alone, and the pixels are then read from there.
void skipGap(image& picture, binaryFile& file, std::int64_t gap) {
  if (gap > 0 && !file.skip(static_cast<std::uint64_t>(gap))) picture.fail(prematureEnd);
}

// Reads the colour table, then turns each pixel byte into the 4-byte table entry it selects. Any
// byte value is a valid index because the table always has 256 entries.
void decode8(image& picture, binaryFile& file, const bmpHeader& header, std::int64_t gap) {
  // The table has 256 entries; a file whose pixel data starts sooner holds fewer, and
  // the missing ones are black.
  unsigned char table[256 * 4] = {};
  int entrySize = header.core ? 3 : 4;
  // The gap limits how many entries are read: with 4-byte entries a gap of 64 gives 16 colours,
  // while 1024 or more gives 256. A gap of zero or less says nothing about the table, so a full
  // one is read.
  std::int64_t entries = gap > 0 && gap < 256 * entrySize ? gap / entrySize : 256;
  if (!file.read(table, static_cast<std::size_t>(entries * entrySize))) picture.fail("couldn't read colormap");
  if (header.core) {
    for (int i = 255; i >= 0; --i) {  // from the top, so no entry is overwritten before it moves
      // Within an entry the highest byte also has to move first: for i = 2, byte 8 is copied to 10
      // before byte 6 is written over it.
      table[4 * i + 2] = table[3 * i + 2];
      table[4 * i + 1] = table[3 * i + 1];
      table[4 * i] = table[3 * i];
      table[4 * i + 3] = 0;
    }
  }
  // What the table did not use is stepped over: a gap of 1030 with 256 four-byte entries leaves 6
  // bytes.
  skipGap(picture, file, gap - entries * entrySize);

  std::uint64_t stride = paddedRow(header.width);
  auto block = readRows(picture, file, stride, header.height);
  picture.allocate(static_cast<int>(header.width), static_cast<int>(header.height));
  unsigned char* out = picture.pixels.get();
  for (std::int64_t y = 0; y < header.height; ++y) {
    const unsigned char* row = block.get() + y * stride;
    for (std::int64_t x = 0; x < header.width; ++x, out += 4) std::memcpy(out, table + 4 * row[x], 4);
  }
}

// Handles 16 and 32-bit pixels alike: each is read as one little-endian number and split by three
// masks, taken from the file or, without bit fields, from the usual layout for that depth.
void decodeMasked(image& picture, binaryFile& file, const bmpHeader& header, std::int64_t gap) {
  int bytes = header.bitCount / 8;
  std::uint32_t masks[3];
  if (header.compression == bitFields) {
    if (header.masksInHeader) {
      std::memcpy(masks, header.masks, sizeof masks);
    } else {
      // With a shorter header the masks follow it as 12 separate bytes. They lie inside the gap,
      // so it shrinks by 12 once they are read; otherwise skipGap would step over the first
      // pixels.
      unsigned char fields[12];
      if (!file.read(fields, sizeof fields)) picture.fail(prematureEnd);
      for (int i = 0; i < 3; ++i) masks[i] = readLE32(fields + 4 * i);
      gap -= 12;
    }
  } else if (bytes == 2) {
    // Five bits per colour with blue lowest; the top bit belongs to no mask and is ignored.
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else {
    masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
  }
  skipGap(picture, file, gap);
  // Built once per picture, since each constructor may fill a table of up to 256 values.
  maskChannel red(masks[0]), green(masks[1]), blue(masks[2]);

  std::uint64_t stride = paddedRow(header.width * bytes);
  auto block = readRows(picture, file, stride, header.height);
  picture.allocate(static_cast<int>(header.width), static_cast<int>(header.height));
  unsigned char* out = picture.pixels.get();
  for (std::int64_t y = 0; y < header.height; ++y) {
    const unsigned char* in = block.get() + y * stride;
    for (std::int64_t x = 0; x < header.width; ++x, in += bytes, out += 4) {
      std::uint32_t value = bytes == 2 ? readLE16(in) : readLE32(in);
      out[0] = blue(value);
      out[1] = green(value);
      out[2] = red(value);
      out[3] = 255;  // a 32-bit file's fourth byte is not alpha here
    }
  }
}

// The file already holds blue, green, red in the order image keeps them, so the bytes are copied
// and an opaque alpha added. Each row starts at y * stride, which passes over the padding of the
// row before.
void decode24(image& picture, binaryFile& file, const bmpHeader& header, std::int64_t gap) {
  skipGap(picture, file, gap);
  std::uint64_t stride = paddedRow(header.width * 3);
  auto block = readRows(picture, file, stride, header.height);
  picture.allocate(static_cast<int>(header.width), static_cast<int>(header.height));
  unsigned char* out = picture.pixels.get();
  for (std::int64_t y = 0; y < header.height; ++y) {
    const unsigned char* in = block.get() + y * stride;
    for (std::int64_t x = 0; x < header.width; ++x, in += 3, out += 4) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = 255;
    }
  }
}

}  // namespace

// Reads the file front to back: file header, info or core header, then the table or masks and the
// rows in a decoder. No fail call returns, so the code after a check relies on what it tested.
int image::readBMP(const char* fileName) {
  setName(fileName);
  binaryFile file;
  if (!file.open(fileName)) fail("Couldn't open bitmap file", file.openFailure());

  unsigned char fileHeader[fileHeaderSize];
  if (!file.read(fileHeader, sizeof fileHeader) || fileHeader[0] != 'B' || fileHeader[1] != 'M')
    fail("Syntax error in bitmap file: malformatted header");
  // Counted from the start of the file, not from the end of the headers.
  std::uint32_t dataOffset = readLE32(fileHeader + 10);

  unsigned char sizeField[4];
  if (!file.read(sizeField, sizeof sizeField)) fail("Syntax error in bitmap file: couldn't read bitmap header");
  std::uint32_t headerSize = readLE32(sizeField);

  bmpHeader header;
  if (headerSize == coreHeaderSize) {
    unsigned char core[coreHeaderSize - 4];
    if (!file.read(core, sizeof core)) fail("Syntax error in bitmap file: couldn't read core header");
    header.core = true;
    header.width = static_cast<std::int16_t>(readLE16(core));
    header.height = static_cast<std::int16_t>(readLE16(core + 2));
    header.bitCount = readLE16(core + 6);
  } else {
    // Width, height, planes and bit count are the least a header must hold. Later
    // versions of the header grow at the end; the fields up to the colour masks are kept.
    if (headerSize < 16) fail("Syntax error in bitmap file: info header too short");
    // Holds the header from its fifth byte on, as the size field is already read, so offsets here
    // are 4 less than in the header. Fields a short header lacks stay 0.
    unsigned char info[48] = {};
    // A 40-byte header keeps 36 bytes and skips none; a 124-byte one keeps 48 and skips 72.
    // Skipping the rest leaves the position at the header's end, which the gap below assumes.
    std::size_t kept = headerSize - 4 < sizeof info ? headerSize - 4 : sizeof info;
    if (!file.read(info, kept) || !file.skip(headerSize - 4 - kept))
      fail("Syntax error in bitmap file: couldn't read info header");
    header.width = static_cast<std::int32_t>(readLE32(info));
    // The signed cast keeps a negative height, which marks a picture stored top row first, so the
    // check below can refuse it by name.
    header.height = static_cast<std::int32_t>(readLE32(info + 4));
    header.bitCount = readLE16(info + 10);
    header.compression = headerSize >= 20 ? readLE32(info + 12) : 0;
    if (header.compression != 0 && header.compression != bitFields) fail("compressed bitmaps not supported");
    if (headerSize >= infoHeaderSize + 12) {
      header.masksInHeader = true;
      for (int i = 0; i < 3; ++i) header.masks[i] = readLE32(info + 36 + 4 * i);
    }
  }

  kind = trueColour;
  clearColourMap();
  // Bytes between the header and the pixels. An offset of 1078 with a 40-byte header gives 1078 -
  // 14 - 40 = 1024, a full table of 4-byte entries. It is signed because the offset may point
  // before the header's end.
  std::int64_t gap = static_cast<std::int64_t>(dataOffset) - fileHeaderSize - headerSize;

  switch (header.bitCount) {
    // The rejected depths need no break, because fail does not return.
    case 1:
      fail("Bitmaps with 1 bit per pixel not supported");
    case 4:
      fail("Bitmaps with 4 bit per pixel not supported");
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      fail("Unknown bitmap(.bmp) file type");
  }
  if (header.height < 0) fail("Top-down bitmaps (negative height) not supported");
  if (header.width <= 0 || header.height == 0)
    fail("Syntax error in bitmap file: width and height must be greater than 0");
  // Uses 4 bytes per pixel whatever the file's depth, since that is what the decoders allocate. It
  // must precede them: their casts of width and height to int rely on it.
  checkClaimedSize(header.width, header.height, 4, "Bitmaps larger than 65535 pixels a side or 2 GB not supported");

  if (header.bitCount == 8)
    decode8(*this, file, header, gap);
  else if (header.bitCount == 24)
    decode24(*this, file, header, gap);
  else
    decodeMasked(*this, file, header, gap);
  return 1;
}

// Builds the 54-byte header, then writes the rows one at a time in memory order, bottom row first,
// converting each to blue, green, red.
int image::writeBMP(const char* fileName) {
  if (!hasPixels()) failWrite("Image has no pixels to write", fileName);
  std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * 3;
  // The outer remainder turns a pad of 4 into 0: width 3 has 9 bytes and needs 3 more, width 4 has
  // 12 and needs none.
  std::uint64_t pad = (4 - rowBytes % 4) % 4;
  std::uint64_t imageSize = (rowBytes + pad) * height;
  if (imageSize + fileHeaderSize + infoHeaderSize > UINT32_MAX)
    failWrite("Image too large for a bitmap file", fileName);

  // Bytes not set below stay 0, which among other things marks the pixels as uncompressed.
  unsigned char header[fileHeaderSize + infoHeaderSize] = {'B', 'M'};
  writeLE32(header + 2, static_cast<std::uint32_t>(imageSize + sizeof header));
  writeLE32(header + 10, sizeof header);
  unsigned char* info = header + fileHeaderSize;
  writeLE32(info, infoHeaderSize);
  writeLE32(info + 4, width);
  // A positive height says that the bottom row comes first, as it does in memory.
  writeLE32(info + 8, height);
  writeLE16(info + 12, 1);   // planes
  writeLE16(info + 14, 24);  // bits per pixel
  writeLE32(info + 20, static_cast<std::uint32_t>(imageSize));
  writeLE32(info + 24, 1053);  // pixels per metre, about 27 per inch
  writeLE32(info + 28, 1053);

  binaryFile file;
  if (!file.create(fileName)) failWrite("Couldn't create file", fileName, file.reason());
  bool ok = file.write(header, sizeof header);

  // Rows go out whole; the pad bytes stay 0.
  std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[rowBytes + pad]());
  if (!row) failWrite("Couldn't allocate memory for the image", fileName);
  for (std::int64_t y = 0; ok && y < height; ++y) {
    unsigned char* out = row.get();
    std::int64_t first = y * width;
    // Pixels of 3 or 4 bytes already start with blue, green, red, so only alpha is dropped; grey
    // and 5-5-5 pixels are expanded by pixelBGRA.
    if (bytesPerPixel >= 3) {
      const unsigned char* in = pixels.get() + first * bytesPerPixel;
      for (std::int64_t x = 0; x < width; ++x, in += bytesPerPixel, out += 3) std::memcpy(out, in, 3);
    } else {
      for (std::int64_t x = 0; x < width; ++x, out += 3) {
        unsigned char c[4];
        pixelBGRA(first + x, c);
        std::memcpy(out, c, 3);
      }
    }
    ok = file.write(row.get(), rowBytes + pad);
  }
  // Called even after a failed write, so that the unfinished temporary is dropped and an existing
  // file of that name is kept.
  if (!file.finish(ok)) failWrite("Couldn't write file", fileName, file.reason());
  return 1;
}
