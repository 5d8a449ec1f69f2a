#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "imagefile/image.h"

// Pictures drawn by the tests: the colour of a pixel, and the comparison with the
// reference pictures in tests/render/data.
namespace rendertest {

struct rgb {
  int red, green, blue;
};

// The colour at column x, row y (row 0 is the bottom row, as OpenGL draws it).
inline rgb colourAt(const image& picture, int x, int y) {
  std::uint32_t p = picture.getPixel(x, y);
  return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

inline int brightness(const rgb& c) { return c.red + c.green + c.blue; }

// The pixels of which some channel differs from the reference's by more than tolerance.
inline int pixelsOff(const image& picture, const image& reference, int tolerance = 8) {
  int off = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      std::uint32_t a = picture.getPixel(x, y), b = reference.getPixel(x, y);
      for (int shift : {0, 8, 16}) {
        int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (difference > tolerance || difference < -tolerance) {
          ++off;
          break;
        }
      }
    }
  }
  return off;
}

// Every channel of every pixel within 8 of the reference, except for at most 0.5% of the
// pixels (edges that another rasteriser may round the other way).
inline void expectLike(const image& picture, const image& reference, const std::string& what) {
  ASSERT_EQ(picture.width, reference.width) << what;
  ASSERT_EQ(picture.height, reference.height) << what;
  int off = pixelsOff(picture, reference);
  EXPECT_LE(off, picture.width * picture.height / 200) << what << ": " << off << " pixels differ";
}

// The reference picture <name>.png of the render tests.
inline std::string referencePath(const char* name) { return std::string(SCENOLUX_TEST_DATA) + "/" + name + ".png"; }

}  // namespace rendertest
