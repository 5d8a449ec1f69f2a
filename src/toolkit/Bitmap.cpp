/*
 * Keeps a picture in a memory device context and moves it to and from bitmap files.
 * createBackBuffer makes the context and a first picture; resize and load swap another bitmap into
 * the same context and delete the old one. firstBitmap, which the context came with, takes the
 * picture's place while its rows are read and before it is deleted at the end. load also keeps the
 * file's header block, from which makePalette builds the colours.
 */
#include "toolkit/Bitmap.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "diagnostics/Diagnostics.h"
#include "platform/AtomicFile.h"
#include "platform/WindowSystem.h"
#include "platform/openRegularFile.h"
#include "toolkit/Window.h"

using namespace platform;

namespace {

// Closes the file when the scope ends. Code that closes it earlier must set f to null, as load
// does, or it would be closed twice.
struct File {
  std::FILE* f = nullptr;
  ~File() {
    if (f) std::fclose(f);
  }
};

// Lowest byte first, whatever the machine's own order: hex 36 00 00 00 gives 54. The top byte is
// made unsigned before the shift, since 0x80 or more would reach the sign bit.
std::uint32_t read32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

Bitmap::Bitmap(Window* owner, int width, int height) : window(owner) {
  // One size below 1 is enough to take both from the window: 200 by 0 gives the window's full
  // size.
  if (window && (width < 1 || height < 1)) {
    width = window->width();
    height = window->height();
  }
  DCHandle reference = window ? getDC(window->windowHandle()) : getScreenDC();
  // Must be set before createBackBuffer, which compares it with the depth of its reference.
  bits = getDeviceCaps(reference, BITSPIXEL);
  if (!window) releaseDC(nullptr, reference);
  createBackBuffer(width, height);
}

Bitmap::Bitmap(const char* fileName) {
  DCHandle screen = getScreenDC();
  bits = getDeviceCaps(screen, BITSPIXEL);
  releaseDC(nullptr, screen);
  createBackBuffer(1, 1);
  load(fileName);
}

Bitmap::~Bitmap() {
  // A bitmap cannot be deleted while it is selected into a context. The stock pen and brush below
  // release the current ones in the same way.
  if (dc && firstBitmap) selectObject(dc, firstBitmap);
  if (bitmap) deleteObject(bitmap);
  if (palette) deleteObject(palette);
  if (dc) {
    selectObject(dc, stockPen(BLACK_PEN));
    selectObject(dc, stockBrush(BLACK_BRUSH));
    deleteDC(dc);
    dc = nullptr;
  }
}

int Bitmap::width() { return bitmapWidth; }
int Bitmap::height() { return bitmapHeight; }
void Bitmap::setWindow(Window* owner) { window = owner; }

void Bitmap::createBackBuffer(int width, int height) {
  DCHandle reference = window ? getDC(window->windowHandle()) : getScreenDC();
  int referenceBits = getDeviceCaps(reference, BITSPIXEL);
  DCHandle memory = createCompatibleDC(reference);
  if (!memory) fatalError("Couldn't create memory device Context!");
  dc = memory;
  selectObject(dc, brush);
  selectObject(dc, pen);
  bitmapWidth = width;
  bitmapHeight = height;
  // Made from the reference, not from the new memory context: that one still holds a monochrome
  // bitmap and would yield another. When the depths differ, the stored depth decides.
  bitmap = referenceBits == bits ? createCompatibleBitmap(reference, width, height)
                                 : createBitmap(width, height, 1, bits);
  if (!bitmap) {
    showLastErrorInfo();
    fatalError("Couldn't create back bitmap");
  }
  firstBitmap = selectObject(dc, bitmap);
  if (!firstBitmap) fatalError("Couldn't select bitmap into device context");
  if (!selectObject(dc, brush)) fatalError("Couldn't select brush");
  if (!selectObject(dc, pen)) fatalError("Couldn't select pen");
  if (font) selectObject(dc, font);
  releaseDC(window ? window->windowHandle() : nullptr, reference);
  clear();
}

void Bitmap::resize(int width, int height, bool keepPicture) {
  BitmapHandle old = bitmap;
  int oldWidth = bitmapWidth, oldHeight = bitmapHeight;
  // The old bitmap is still selected in dc here, so the new one takes over its colour format.
  BitmapHandle made = createCompatibleBitmap(dc, width, height);
  if (!made) {
    showLastErrorInfo();
    fatalError("Couldn't create back bitmap");
  }
  selectObject(dc, made);
  bitmap = made;
  bitmapWidth = width;
  bitmapHeight = height;
  clear();
  if (keepPicture) {
    DCHandle copy = createCompatibleDC(dc);
    selectObject(copy, old);
    // Copies the area both sizes share: going from 100 by 80 to 60 by 120, that is 60 by 80.
    bitBlt(dc, 0, 0, std::min(oldWidth, width), std::min(oldHeight, height), copy, 0, 0, SRCCOPY);
    // This context still has the old bitmap selected, so it must go before that bitmap can be
    // deleted.
    deleteDC(copy);
  }
  deleteObject(old);
}

BitmapInfoHeader& Bitmap::getDIBHeader(BitmapInfoHeader& header) {
  header = BitmapInfoHeader{};
  header.size = 40;
  // With a bit count of 0 and no buffer, getDIBits fills in the header alone and reads no pixels.
  header.bitCount = 0;
  platform::getDIBits(dc, bitmap, 0, static_cast<unsigned>(bitmapHeight), nullptr, &header, DIB_RGB_COLORS);
  header.compression = 0;
  return header;
}

bool Bitmap::getDIBits(void* buffer, std::size_t size) {
  BitmapInfoHeader header;
  getDIBHeader(header);
  if (!buffer || size < header.imageSize) return false;
  // The system wants the bitmap out of every context while its rows are read, so firstBitmap takes
  // its place for the call.
  selectObject(dc, firstBitmap);
  int rows = platform::getDIBits(dc, bitmap, 0, static_cast<unsigned>(bitmapHeight), buffer, &header, DIB_RGB_COLORS);
  selectObject(dc, bitmap);
  return rows == bitmapHeight;
}

void Bitmap::save(const char* fileName) {
  BitmapInfoHeader header;
  header.size = 40;
  header.bitCount = 0;
  platform::getDIBits(dc, bitmap, 0, static_cast<unsigned>(bitmapHeight), nullptr, &header, DIB_RGB_COLORS);
  std::size_t blockSize = 40;
  // Deeper pictures are written with 24 bits and rows padded to four bytes: a width of 5 needs 15
  // bytes and takes 16. Other depths stay and add a colour table, so 8 bits make a block of 40 + 4
  // * 256 = 1064 bytes.
  if (header.bitCount == 16 || header.bitCount == 24 || header.bitCount == 32) {
    header.bitCount = 24;
    header.compression = 0;
    header.imageSize = static_cast<std::uint32_t>(((header.width * 3 + 3) / 4) * 4 * header.height);
  } else {
    blockSize = 40 + 4 * (std::size_t(1) << (header.bitCount & 15));
  }
  std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[header.imageSize + 1]);
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[blockSize]);
  if (!pixels || !block) fatalError("Couldn't allocate Bitmap Information Structure");
  std::memset(block.get(), 0, blockSize);
  std::memcpy(block.get(), &header, sizeof header);
  // Written beside its name, which it takes only when whole (platform/AtomicFile.h).
  platform::AtomicFile file;
  if (!file.create(fileName)) fatalError("Couldn't open output file");
  std::uint8_t fileHeader[14] = {'B', 'M'};
  // Size and pixel offset both count these 14 bytes: 5 by 2 pixels at 24 bits make 32 + 40 + 14 =
  // 86 bytes, with the pixels from byte 54.
  put32(fileHeader + 2, static_cast<std::uint32_t>(header.imageSize + blockSize + 14));
  put16(fileHeader + 6, 0);
  put16(fileHeader + 8, 0);
  put32(fileHeader + 10, static_cast<std::uint32_t>(blockSize + 14));
  if (!file.write(fileHeader, sizeof fileHeader)) fatalError("Couldn't write file header");
  selectObject(dc, firstBitmap);
  // Fills the pixels and, where there is one, the colour table behind the header in block, so
  // block can be written only afterwards.
  platform::getDIBits(dc, bitmap, 0, static_cast<unsigned>(bitmapHeight), pixels.get(), block.get(), DIB_RGB_COLORS);
  selectObject(dc, bitmap);
  if (!file.write(block.get(), blockSize)) fatalError("Couldn't write bitmap header");
  if (header.imageSize && !file.write(pixels.get(), header.imageSize)) fatalError("Couldn't write bitmap data");
  if (!file.commit()) fatalError("Couldn't write bitmap data");
}

void Bitmap::load(const char* fileName) {
  File file;
  file.f = platform::openRegularFile(fileName);  // never waits on a pipe
  if (!file.f) fatalError("Couldn't open input file");
  std::fseek(file.f, 0, SEEK_END);
  long fileSize = std::ftell(file.f);
  std::fseek(file.f, 0, SEEK_SET);
  std::uint8_t fileHeader[14];
  if (std::fread(fileHeader, 1, 14, file.f) != 14) fatalError("Couldn't read file header");
  if ((fileHeader[0] | (fileHeader[1] << 8)) != 0x4D42) fatalError("Wrong File Type");
  std::uint32_t pixelOffset = read32(fileHeader + 10);
  // Twelve bytes are a whole core header or the start of the longer one; the size in the first
  // four tells which.
  std::uint8_t first[12];
  if (std::fread(first, 1, 12, file.f) != 12) fatalError("Coudn't read first half of header");
  std::uint32_t headerSize = read32(first);
  std::size_t blockSize = 0;
  std::size_t imageSize = 0;
  int bitCount = 0;
  if (headerSize == 40) {
    if (std::fseek(file.f, -12, SEEK_CUR) != 0) fatalError("couldn't reset file");
    std::uint8_t info[40];
    if (std::fread(info, 1, 40, file.f) != 40) fatalError("Couldn't read Bitmap Info Header");
    BitmapInfoHeader header;
    std::memcpy(&header, info, sizeof header);
    bitCount = header.bitCount;
    imageSize = header.imageSize;
    // The block is the header and what follows it: three colour masks make 52 bytes, and a 4-bit
    // picture naming 10 colours makes 40 + 4 * 10 = 80. Other depths leave 0, which is refused
    // below.
    if (bitCount == 16 || bitCount == 32) blockSize = header.compression == BI_BITFIELDS ? 52 : 40;
    else if (bitCount == 24) blockSize = 40;
    else if (bitCount == 1 || bitCount == 4 || bitCount == 8) {
      std::size_t entries = std::size_t(1) << bitCount;
      if (header.coloursUsed > 0 && header.coloursUsed < entries) entries = header.coloursUsed;
      blockSize = 40 + 4 * entries;
    }
    coreHeader = false;
  } else if (headerSize == 12) {
    // A core header: 16-bit width and height, 3-byte colour-table entries, no image size.
    coreHeader = true;
    int width = static_cast<std::int16_t>(first[4] | (first[5] << 8));
    int height = static_cast<std::int16_t>(first[6] | (first[7] << 8));
    bitCount = first[10] | (first[11] << 8);
    if (bitCount == 24) blockSize = 12;
    else if (bitCount == 1 || bitCount == 4 || bitCount == 8) blockSize = 12 + 3 * (std::size_t(1) << bitCount);
    // Rows are rounded up to 32 bits: 10 pixels at 24 bits are 240 bits, thus 8 words or 32 bytes.
    // A size that is not positive leaves imageSize 0, which is refused below.
    if (width > 0 && height > 0) imageSize = static_cast<std::size_t>((width * bitCount + 31) / 32 * 4) * height;
  }
  if (std::fseek(file.f, 14, SEEK_SET) != 0) fatalError("Couldn't reset file");
  if (blockSize == 0) fatalError("Couldn't allocate bitmap info");
  std::vector<std::uint8_t> block(blockSize);
  if (std::fread(block.data(), 1, blockSize, file.f) != blockSize) fatalError("Couldn't read info header");
  // The pixels start where the file header says, or right after the header block.
  long pixelStart = static_cast<long>(14 + blockSize);
  if (pixelOffset >= 14 + blockSize && static_cast<long>(pixelOffset) < fileSize) pixelStart = static_cast<long>(pixelOffset);
  // Checked before the allocation, so that the size named in the header cannot ask for more memory
  // than the file is long.
  if (imageSize == 0 || pixelStart + static_cast<long long>(imageSize) > fileSize) fatalError("Couldn't read file data");
  std::vector<std::uint8_t> pixels(imageSize);
  if (std::fseek(file.f, pixelStart, SEEK_SET) != 0 || std::fread(pixels.data(), 1, imageSize, file.f) != imageSize)
    fatalError("Couldn't read file data");
  std::fclose(file.f);
  file.f = nullptr;
  BitmapHandle made = createDIBitmap(dc, block.data(), block.size(), CBM_INIT, pixels.data(), pixels.size(),
                                     DIB_RGB_COLORS);
  if (!made) {
    showLastErrorInfo();
    fatalError("Couldn't Create Bitmap");
  }
  BitmapHandle old = bitmap;
  selectObject(dc, made);
  if (old) deleteObject(old);
  bitmap = made;
  getBitmapSize(bitmap, bitmapWidth, bitmapHeight);
  // makePalette reads bits, headerBlock and coreHeader, so all three must describe the new file
  // before it is called.
  bits = bitCount;
  headerBlock = std::move(block);
  makePalette();
}

bool Bitmap::makePalette() {
  if (bits == 16 || bits == 24 || bits == 32 || bits <= 0 || bits > 8) return false;
  std::size_t count = std::size_t(1) << bits;
  std::size_t headerBytes = coreHeader ? 12 : 40, entryBytes = coreHeader ? 3 : 4;
  std::vector<PaletteEntry> entries(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Entry 2 lies at 40 + 2 * 4 = 48, or at 12 + 2 * 3 = 18 behind a core header. The block may
    // hold fewer colours than the depth allows, so the loop stops at its end.
    std::size_t at = headerBytes + i * entryBytes;
    if (at + 3 > headerBlock.size()) break;
    entries[i].red = headerBlock[at + 2];
    entries[i].green = headerBlock[at + 1];
    entries[i].blue = headerBlock[at];
    entries[i].flags = PC_RESERVED;
  }
  PaletteHandle made = createPalette(entries.data(), static_cast<int>(count));
  // On failure the previous palette stays in place.
  if (!made) return false;
  if (palette) deleteObject(palette);
  palette = made;
  // On a device without a palette the new one is just kept, and the result is still true.
  if (getDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) {
    selectPalette(dc, palette, false);
    realizePalette(dc);
  }
  return true;
}
