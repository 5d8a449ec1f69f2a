/*
 * Decodes a video file into raw frames and measures how closely a region of one frame matches a
 * picture. showsPicture turns the two figures from differenceOf into a test result, passing only
 * below a mean of 4 and a far-off share of 1%.
 */
#include "videoFrames.h"

#include <cstdlib>

namespace apptest {

decodedVideo decodeVideo(const std::string& fileName) {
  decodedVideo video;
  platform::VideoReader reader;
  video.opened = reader.open(fileName);
  video.info = reader.info();
  std::vector<std::uint8_t> pixels;
  while (video.opened && reader.nextFrame(pixels)) video.frames.push_back(pixels);
  // Read after the loop, so it reflects whatever ended the decoding as well as a failed open.
  video.reason = reader.reason();
  return video;
}

pictureDifference differenceOf(const std::vector<std::uint8_t>& frame, int frameWidth, int left, int top,
                               const image& picture) {
  pictureDifference d;
  long long sum = 0, off = 0, pixels = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // The picture's row 0 is its bottom row.
      std::uint32_t want = picture.getPixel(x, picture.height - 1 - y);
      // With frameWidth 10, left 2 and top 1, the first pixel starts at byte (1 * 10 + 2) * 4 =
      // 48.
      std::size_t at = (static_cast<std::size_t>(top + y) * frameWidth + left + x) * 4;
      // A region running past the last row counts as the worst possible match.
      if (at + 3 >= frame.size()) return {255, 1};
      bool far = false;
      for (int channel = 0; channel < 3; ++channel) {
        int difference = std::abs(static_cast<int>(frame[at + channel]) - static_cast<int>((want >> (8 * channel)) & 0xFF));
        sum += difference;
        far = far || difference > 48;
      }
      off += far;
      ++pixels;
    }
  // An empty picture keeps the zero defaults, avoiding a division by zero.
  if (pixels) {
    d.meanChannel = static_cast<double>(sum) / (3.0 * pixels);
    d.offShare = static_cast<double>(off) / pixels;
  }
  return d;
}

::testing::AssertionResult showsPicture(const std::vector<std::uint8_t>& frame, int frameWidth, int left, int top,
                                        const image& picture) {
  pictureDifference d = differenceOf(frame, frameWidth, left, top, picture);
  bool alike = d.meanChannel < 4 && d.offShare < 0.01;
  return (alike ? ::testing::AssertionSuccess() : ::testing::AssertionFailure())
         << "mean difference " << d.meanChannel << ", share of pixels far off " << d.offShare;
}

}  // namespace apptest
