// PNG files through libpng's simplified interface: any PNG reads as 4-byte pixels;
// 4-byte pictures write with alpha, the others without.

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "imagefile/binaryFile.h"
#include "imagefile/image.h"

namespace {

// Frees libpng's state however the reader or writer leaves.
struct pngImage {
  png_image state;
  pngImage() {
    std::memset(&state, 0, sizeof state);
    state.version = PNG_IMAGE_VERSION;
  }
  ~pngImage() { png_image_free(&state); }
  pngImage(const pngImage&) = delete;
  pngImage& operator=(const pngImage&) = delete;
};

// Deflate gives at most 1032 bytes for one, and a 1-bit grey row holds 8 pixels a byte:
// a header claiming more pixels than that cannot be backed by the file.
constexpr std::uint64_t maxPixelsPerFileByte = 1032 * 8;

}  // namespace

int image::readPNG(const char* fileName) {
  setName(fileName);
  binaryFile file;
  if (!file.open(fileName)) fail("Couldn't open PNG file", file.openFailure());
  std::uint64_t fileSize = file.remaining();

  char message[200];
  pngImage png;
  if (!png_image_begin_read_from_stdio(&png.state, file.handle())) {
    std::snprintf(message, sizeof message, "Syntax error in PNG file: %s", png.state.message);
    fail(message);
  }
  std::int64_t newWidth = png.state.width, newHeight = png.state.height;
  checkClaimedSize(newWidth, newHeight, 4, "PNG pictures larger than 65535 pixels a side or 2 GB not supported",
                   fileSize, maxPixelsPerFileByte);

  png.state.format = PNG_FORMAT_BGRA;
  allocate(static_cast<int>(newWidth), static_cast<int>(newHeight));
  // A negative stride puts the bottom row first.
  if (!png_image_finish_read(&png.state, nullptr, pixels.get(), -static_cast<png_int_32>(newWidth * 4), nullptr)) {
    std::snprintf(message, sizeof message, "Syntax error in PNG file: %s", png.state.message);
    fail(message);
  }
  return 1;
}

int image::writePNG(const char* fileName) {
  if (!hasPixels()) failWrite("Image has no pixels to write", fileName);
  std::unique_ptr<unsigned char[]> converted;
  const unsigned char* rows = pixels.get();
  if (bytesPerPixel < 3) {
    converted = convertedRows(3);
    rows = converted.get();
  }
  int outBytes = bytesPerPixel == 4 ? 4 : 3;

  binaryFile file;
  if (!file.create(fileName)) failWrite("Couldn't create file", fileName, file.reason());
  pngImage png;
  png.state.width = width;
  png.state.height = height;
  png.state.format = outBytes == 4 ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  bool ok = png_image_write_to_stdio(&png.state, file.handle(), 0, rows, -width * outBytes, nullptr);
  if (!file.finish(ok)) failWrite("Couldn't write file", fileName, file.reason());
  return 1;
}
