#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Drawing.h"
#include "toolkit/DCObject.h"

class Window;

// An off-screen picture to draw on (a back buffer), made for a window or read from a
// BMP file, and written to one.
class Bitmap : public DCObject {
 public:
  // A width or height below 1 takes the window's client size.
  Bitmap(Window* window, int width, int height);
  explicit Bitmap(const char* fileName);
  ~Bitmap() override;

  virtual void resize(int width, int height, bool keepPicture);
  virtual void setWindow(Window* owner);
  virtual void save(const char* fileName);
  virtual void load(const char* fileName);
  bool makePalette();
  // Describes the bitmap's pixels as the drawing layer keeps them (compression 0).
  platform::BitmapInfoHeader& getDIBHeader(platform::BitmapInfoHeader& header);
  // Copies every row, bottom row first, in the format getDIBHeader describes; false
  // when the buffer is smaller than that header's image size.
  bool getDIBits(void* buffer, std::size_t size);

  int width() override;
  int height() override;
  int bitsPerPixel() const { return bits; }
  bool hasPalette() const { return palette != nullptr; }

 private:
  void createBackBuffer(int width, int height);

  platform::BitmapHandle bitmap = nullptr;
  platform::BitmapHandle firstBitmap = nullptr;
  platform::PaletteHandle palette = nullptr;
  std::vector<std::uint8_t> headerBlock;
  bool coreHeader = false;
  int bits = 32;
  int bitmapWidth = 0;
  int bitmapHeight = 0;
  Window* window = nullptr;
};
