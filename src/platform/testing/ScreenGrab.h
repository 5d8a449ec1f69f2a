#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a display shows, read back for tests that look at a real program's window. Test
// builds only.

namespace platform {

struct ScreenPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row 0 on top
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The rectangle (x, y, width, height) of the screen of the display named `display`;
// false when it cannot be read.
bool testGrabScreen(const std::string& display, int x, int y, int width, int height, ScreenPicture& picture);

}  // namespace platform
