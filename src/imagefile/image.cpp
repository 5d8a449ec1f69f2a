/*
 * Keeps a picture's pixel buffer and its describing fields in step, gives access to single pixels
 * at any supported depth, and picks the reader or writer from a file name's extension. Readers
 * check the claimed size first, then allocate and fill the buffer; allocation replaces the old
 * pixels. Single-pixel reads and row conversion share one routine that expands a stored pixel to
 * blue, green, red, alpha. That routine checks nothing itself, so its callers must first make sure
 * that the pixels exist. Failures are formatted here with the file's name and end the program.
 */
#include "imagefile/image.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "diagnostics/Diagnostics.h"
#include "imagefile/binaryFile.h"

namespace {

enum class fileFormat { none, bmp, tga, png, jpeg };

// Folds only A to Z, so the result does not depend on the locale. The loop stops at the shorter
// text's end, and the last comparison then tells ".jp" from ".jpg".
bool equalsIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char ca = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
    char cb = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (ca != cb) return false;
  }
  return *a == *b;
}

// The format is named by the extension of the file-name part: the text from its last
// ".", so dots in directory names ("./textures/wood.bmp") do not count.
fileFormat formatOf(const char* fileName) {
  const char* slash = std::strrchr(fileName, '/');
  const char* base = slash ? slash + 1 : fileName;
  const char* dot = std::strrchr(base, '.');
  if (!dot) return fileFormat::none;
  if (equalsIgnoringCase(dot, ".bmp")) return fileFormat::bmp;
  if (equalsIgnoringCase(dot, ".tga")) return fileFormat::tga;
  if (equalsIgnoringCase(dot, ".png")) return fileFormat::png;
  if (equalsIgnoringCase(dot, ".jpg") || equalsIgnoringCase(dot, ".jpeg")) return fileFormat::jpeg;
  return fileFormat::none;
}

// Spreads a 5-bit value over 0-255: 31 gives 255 and 16 gives 131. Higher bits are masked off, so
// callers need only shift their field down.
unsigned char scale5(unsigned value) { return static_cast<unsigned char>((value & 31) * 255 / 31); }

}  // namespace

// With a side of 0 or less the picture stays empty: getPixel returns 0 and the writers refuse it.
image::image(int width, int height) {
  if (width > 0 && height > 0) allocate(width, height);
}

void image::allocate(int newWidth, int newHeight) {
  allocatePixels(newWidth, newHeight, 4);
  kind = trueColour;
  clearColourMap();
}

void image::allocatePixels(int newWidth, int newHeight, int newBytesPerPixel) {
  // Multiplied in 64 bits so that 30000 x 30000 x 4 = 3,600,000,000 is compared with maxBytes and
  // does not wrap in an int.
  std::int64_t bytes = static_cast<std::int64_t>(newWidth) * newHeight * newBytesPerPixel;
  if (newWidth < 0 || newHeight < 0 || newBytesPerPixel < 1 || bytes > maxBytes) fail("Image size out of range");
  // The old buffer goes before the new one is requested, so the two are not held at once. The old
  // pixels cannot be recovered after this.
  pixels.reset();
  width = height = size = 0;
  if (bytes > 0) {
    pixels.reset(new (std::nothrow) unsigned char[bytes]());
    if (!pixels) fail("Couldn't allocate memory for the image");
  }
  width = newWidth;
  height = newHeight;
  bytesPerPixel = newBytesPerPixel;
  size = static_cast<std::int32_t>(bytes);
}

void image::clearColourMap() {
  colourMap.reset();
  colourMapSize = colourMapEntrySize = colourMapFirst = colourMapLength = 0;
}

void image::setName(const char* fileName) {
  // strncpy adds no terminator when the source fills the space, hence the next line. Names over 79
  // characters are cut, which affects messages only: the readers open the caller's string.
  std::strncpy(name, fileName, nameSize - 1);
  name[nameSize - 1] = '\0';
}

// The fields are public and can be changed without the buffer, so the size they imply is compared
// with the bytes really allocated.
bool image::hasPixels() const {
  if (width <= 0 || height <= 0 || bytesPerPixel < 1 || bytesPerPixel > 4 || !pixels) return false;
  return static_cast<std::int64_t>(width) * height * bytesPerPixel <= size;
}

// The index counts pixels, not bytes, and is not checked.
void image::pixelBGRA(std::int64_t index, unsigned char out[4]) const {
  const unsigned char* p = pixels.get() + index * bytesPerPixel;
  switch (bytesPerPixel) {
    case 1:  // grey
      out[0] = out[1] = out[2] = p[0];
      out[3] = 255;
      break;
    case 2: {  // 5-5-5, blue in the low bits
      // The low byte comes first. 0x7C00 has only the top five colour bits set, so it gives red
      // 255 and green and blue 0.
      unsigned value = p[0] | p[1] << 8;
      out[0] = scale5(value);
      out[1] = scale5(value >> 5);
      out[2] = scale5(value >> 10);
      out[3] = 255;
      break;
    }
    default:
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
      out[3] = bytesPerPixel == 4 ? p[3] : 255;
  }
}

std::uint32_t image::getPixel(int x, int y) const {
  if (!hasPixels() || x < 0 || y < 0 || x >= width || y >= height) return 0;
  unsigned char c[4];
  pixelBGRA(x + static_cast<std::int64_t>(y) * width, c);
  return static_cast<std::uint32_t>(c[0]) | static_cast<std::uint32_t>(c[1]) << 8 |
         static_cast<std::uint32_t>(c[2]) << 16 | static_cast<std::uint32_t>(c[3]) << 24;
}

void image::setPixel(int x, int y, std::uint32_t value) {
  if (!hasPixels() || x < 0 || y < 0 || x >= width || y >= height) return;
  unsigned char* p = pixels.get() + (x + static_cast<std::int64_t>(y) * width) * bytesPerPixel;
  unsigned blue = value & 0xFF, green = value >> 8 & 0xFF, red = value >> 16 & 0xFF;
  switch (bytesPerPixel) {
    case 1:
      // Grey is the plain average: 30, 60 and 90 store 60.
      p[0] = static_cast<unsigned char>((blue + green + red) / 3);
      break;
    case 2: {  // keeps the attribute bit
      // The low three bits of each colour are lost: blue 200 is stored as 25 and reads back as
      // 205.
      unsigned packed = (p[1] & 0x80) << 8 | (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3;
      p[0] = static_cast<unsigned char>(packed);
      p[1] = static_cast<unsigned char>(packed >> 8);
      break;
    }
    default:
      p[0] = static_cast<unsigned char>(blue);
      p[1] = static_cast<unsigned char>(green);
      p[2] = static_cast<unsigned char>(red);
      if (bytesPerPixel == 4) p[3] = static_cast<unsigned char>(value >> 24);
  }
}

// Needs a picture that passed hasPixels and an output size of 3 or 4, as each pixel is copied from
// a 4-byte buffer; 3 leaves out alpha.
std::unique_ptr<unsigned char[]> image::convertedRows(int outBytesPerPixel) const {
  std::int64_t count = static_cast<std::int64_t>(width) * height;
  std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[count * outBytesPerPixel]);
  if (!out) fail("Couldn't allocate memory for the image");
  for (std::int64_t i = 0; i < count; ++i) {
    unsigned char c[4];
    pixelBGRA(i, c);
    std::memcpy(out.get() + i * outBytesPerPixel, c, outBytesPerPixel);
  }
  return out;
}

// An unknown extension returns before any reader runs, so name and pixels stay as they were.
int image::read(const char* fileName) {
  switch (formatOf(fileName)) {
    case fileFormat::bmp:
      return readBMP(fileName);
    case fileFormat::tga:
      return readTGA(fileName);
    case fileFormat::png:
      return readPNG(fileName);
    case fileFormat::jpeg:
      return readJPEG(fileName);
    case fileFormat::none:
      break;
  }
  return 0;
}

bool image::knowsFormat(const char* fileName) { return formatOf(fileName) != fileFormat::none; }

int image::write(const char* fileName) {
  switch (formatOf(fileName)) {
    case fileFormat::bmp:
      return writeBMP(fileName);
    case fileFormat::tga:
      return writeTGA(fileName);
    case fileFormat::png:
      return writePNG(fileName);
    case fileFormat::jpeg:
      return writeJPEG(fileName);
    case fileFormat::none:
      break;
  }
  return 0;
}

void image::checkClaimedSize(std::int64_t claimedWidth, std::int64_t claimedHeight, int claimedBytesPerPixel,
                             const char* tooLarge, std::uint64_t fileBytes, std::uint64_t mostPixelsPerByte) const {
  // The sides are tested first, which keeps the product small enough for 64 bits.
  if (claimedWidth > maxSide || claimedHeight > maxSide ||
      claimedWidth * claimedHeight * claimedBytesPerPixel > maxBytes)
    fail(tooLarge);
  if (claimedWidth > sideLimit || claimedHeight > sideLimit) {
    char message[160];
    std::snprintf(message, sizeof message,
                  "Picture of %lld x %lld pixels is larger than the largest texture here, %d x %d",
                  static_cast<long long>(claimedWidth), static_cast<long long>(claimedHeight), sideLimit, sideLimit);
    fail(message);
  }
  // At 512 pixels per byte a 1000-byte file can back 512,000 pixels, so a claim of 1000 x 600 is
  // refused. A factor of 0 turns the test off.
  if (mostPixelsPerByte && static_cast<std::uint64_t>(claimedWidth * claimedHeight) > fileBytes * mostPixelsPerByte)
    fail("Premature end of file reached");
}

void image::fail(const char* message) const { failFile(message, name); }

void image::fail(const char* message, const std::string& reason) const {
  // failFile does not return, so the text below always has a reason to show.
  if (reason.empty()) failFile(message, name);
  char text[512];
  std::snprintf(text, sizeof text, "%s\nWhile trying to read file '%s': %s", message, name, reason.c_str());
  // The text is passed as an argument, so a percent sign in a file name is printed as it stands.
  fatalError("%s", text);
}

void image::failFile(const char* message, const char* fileName) {
  char text[512];
  std::snprintf(text, sizeof text, "%s\nWhile trying to read file '%s'", message, fileName);
  fatalError("%s", text);
}

// Takes the file name as a parameter because name holds the file last read, which may differ from
// the one being written.
void image::failWrite(const char* message, const char* fileName, const std::string& reason) {
  char text[512];
  if (!reason.empty())
    std::snprintf(text, sizeof text, "%s\nWhile trying to write file '%s': %s", message, fileName, reason.c_str());
  else
    std::snprintf(text, sizeof text, "%s\nWhile trying to write file '%s'", message, fileName);
  fatalError("%s", text);
}
