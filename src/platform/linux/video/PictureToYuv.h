#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::ffmpeg {

// Turns a picture of 32-bit pixels (blue, green, red, unused) into the three planes of
// 4:2:0 YUV with the ITU-R BT.601 studio-range matrix that MPEG-4 and H.264 players
// assume: a luma sample for every pixel, and each colour sample from the mean of a 2 x 2
// block of pixels (an odd picture's last column or row makes blocks of its own pixels
// alone). Row y of the picture starts at first + y * step (a negative step reads a
// bottom-up picture the right way up). The planes take (width + 1) / 2 colour samples
// for each of (height + 1) / 2 rows.
void pictureToYuv420(const std::uint8_t* first, std::ptrdiff_t step, int width, int height,
                     std::uint8_t* const planes[3], const int pitches[3]);

}  // namespace platform::ffmpeg
