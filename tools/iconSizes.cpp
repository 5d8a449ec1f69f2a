// Makes the program icon at the sizes of the desktop's icon theme, at build time, from
// the one picture the program itself shows (resources/scenolux.bmp):
//
//   iconSizes PICTURE FOLDER SIZE...    writes FOLDER/<SIZE>x<SIZE>/apps/scenolux.png
//
// Each target pixel is the average of the source area it covers, the source being read
// as a smooth surface (bilinear between pixel centres), so a smaller icon stays clear
// and a larger one has no blocks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "imagefile/image.h"

namespace {

struct colour {
  double r = 0, g = 0, b = 0;
};

// The source at the point (x, y) in pixel units, between the centres of its pixels.
colour sample(const image& picture, double x, double y) {
  auto channel = [](std::uint32_t pixel, int shift) { return static_cast<double>((pixel >> shift) & 0xFFu); };
  double fx = std::clamp(x - 0.5, 0.0, picture.width - 1.0);
  double fy = std::clamp(y - 0.5, 0.0, picture.height - 1.0);
  int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  int x1 = std::min(x0 + 1, picture.width - 1), y1 = std::min(y0 + 1, picture.height - 1);
  double tx = fx - x0, ty = fy - y0;
  colour result;
  const int corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  const double weights[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
  for (int i = 0; i < 4; ++i) {
    std::uint32_t pixel = picture.getPixel(corners[i][0], corners[i][1]);
    result.r += weights[i] * channel(pixel, 16);
    result.g += weights[i] * channel(pixel, 8);
    result.b += weights[i] * channel(pixel, 0);
  }
  return result;
}

void resize(const image& from, image& to) {
  const double scaleX = static_cast<double>(from.width) / to.width;
  const double scaleY = static_cast<double>(from.height) / to.height;
  // Enough samples per target pixel to cover every source pixel under it.
  const int samples = std::max(2, static_cast<int>(std::ceil(std::max(scaleX, scaleY))) * 2);
  for (int y = 0; y < to.height; ++y) {
    for (int x = 0; x < to.width; ++x) {
      colour sum;
      for (int j = 0; j < samples; ++j) {
        for (int i = 0; i < samples; ++i) {
          colour c = sample(from, (x + (i + 0.5) / samples) * scaleX, (y + (j + 0.5) / samples) * scaleY);
          sum.r += c.r;
          sum.g += c.g;
          sum.b += c.b;
        }
      }
      const double n = static_cast<double>(samples) * samples;
      auto byte = [n](double total) { return static_cast<std::uint32_t>(std::lround(std::clamp(total / n, 0.0, 255.0))); };
      to.setPixel(x, y, 0xFF000000u | byte(sum.r) << 16 | byte(sum.g) << 8 | byte(sum.b));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "Usage: iconSizes PICTURE FOLDER SIZE...\n");
    return 2;
  }
  image source;
  if (source.read(argv[1]) != 1 || source.width <= 0 || source.height <= 0) {
    std::fprintf(stderr, "iconSizes: cannot read the picture %s\n", argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    int size = std::atoi(argv[i]);
    if (size <= 0 || size > 1024) {
      std::fprintf(stderr, "iconSizes: no icon can be %s pixels wide\n", argv[i]);
      return 2;
    }
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    std::filesystem::path folder = std::filesystem::path(argv[2]) / name / "apps";
    std::filesystem::create_directories(folder);
    image icon(size, size);
    resize(source, icon);
    std::string file = (folder / "scenolux.png").string();
    if (icon.write(file.c_str()) != 1) {
      std::fprintf(stderr, "iconSizes: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
