#pragma once

// Reading a recorded video back and comparing its frames with pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imagefile/image.h"
#include "platform/testing/VideoReader.h"

namespace apptest {

struct decodedVideo {
  bool opened = false;
  std::string reason;
  platform::VideoFileInfo info;
  std::vector<std::vector<std::uint8_t>> frames;  // top row first, blue, green, red, 255
};

decodedVideo decodeVideo(const std::string& fileName);

// How far a part of a decoded frame is from a picture: the frame's pixels from (left,
// top), as many as the picture has, against the picture's pixels.
struct pictureDifference {
  double meanChannel = 0;  // mean of the absolute differences of red, green and blue
  double offShare = 0;     // share of pixels with a channel more than 48 away
};

pictureDifference differenceOf(const std::vector<std::uint8_t>& frame, int frameWidth, int left, int top,
                               const image& picture);

// The part of the frame from (left, top) shows the picture within what the codecs change
// in a picture: on average a few levels, and hardly a pixel far off (edges of moving
// shapes blur a little). The message gives the difference either way.
::testing::AssertionResult showsPicture(const std::vector<std::uint8_t>& frame, int frameWidth, int left, int top,
                                        const image& picture);

constexpr std::uint32_t fourCC(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 | static_cast<std::uint32_t>(c) << 16 |
         static_cast<std::uint32_t>(d) << 24;
}

}  // namespace apptest
