// The colour conversion of the frames of a recording. It takes a few times less than the
// general scaler of the codec library, which converts through filters meant for pictures
// that change size; here the size stays and only colour samples are shared.
#include "platform/linux/video/PictureToYuv.h"

namespace platform::ffmpeg {

namespace {

// Y = 16 + (65.481 R + 128.553 G + 24.966 B) / 255, to the nearest level.
void lumaRow(const std::uint8_t* pixel, std::uint8_t* luma, int width) {
  for (int x = 0; x < width; ++x, pixel += 4)
    luma[x] = static_cast<std::uint8_t>(((66 * pixel[2] + 129 * pixel[1] + 25 * pixel[0] + 128) >> 8) + 16);
}

}  // namespace

void pictureToYuv420(const std::uint8_t* first, std::ptrdiff_t step, int width, int height,
                     std::uint8_t* const planes[3], const int pitches[3]) {
  if (!first || width < 1 || height < 1) return;
  for (int y = 0; y < height; y += 2) {
    const std::uint8_t* top = first + step * y;
    bool pair = y + 1 < height;
    const std::uint8_t* bottom = pair ? top + step : top;
    lumaRow(top, planes[0] + static_cast<std::ptrdiff_t>(pitches[0]) * y, width);
    if (pair) lumaRow(bottom, planes[0] + static_cast<std::ptrdiff_t>(pitches[0]) * (y + 1), width);
    std::uint8_t* u = planes[1] + static_cast<std::ptrdiff_t>(pitches[1]) * (y / 2);
    std::uint8_t* v = planes[2] + static_cast<std::ptrdiff_t>(pitches[2]) * (y / 2);
    int blocks = (width + 1) / 2;
    for (int i = 0; i < blocks; ++i) {
      std::ptrdiff_t left = 8 * static_cast<std::ptrdiff_t>(i);
      std::ptrdiff_t right = 2 * i + 1 < width ? left + 4 : left;
      // Sums of four pixels (0 to 1020); the matrix's colour rows scaled by 4 x 256.
      int b = top[left] + top[right] + bottom[left] + bottom[right];
      int g = top[left + 1] + top[right + 1] + bottom[left + 1] + bottom[right + 1];
      int r = top[left + 2] + top[right + 2] + bottom[left + 2] + bottom[right + 2];
      u[i] = static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
      v[i] = static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
    }
  }
}

}  // namespace platform::ffmpeg
