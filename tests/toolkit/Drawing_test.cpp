/*
 * Draws on in-memory bitmaps, and in two tests on a window, then reads pixels back to check the
 * result. White counts as paper, which works because a new or cleared bitmap is white. Single
 * points are read with getPixel, stretches of a row with runs, and whole pictures with pixelsOf,
 * which turns the bottom-up byte rows of getDIBits into a top-down list of colours. The file tests
 * go both ways: pictures saved and loaded again, and files put together byte by byte through
 * bmpHeader, several of them broken on purpose.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ToolkitTesting.h"
#include "platform/Drawing.h"
#include "support/TestSupport.h"
#include "toolkit/AppWindow.h"
#include "toolkit/Bitmap.h"

using namespace platform;

namespace {

class Drawing : public toolkittest::ToolkitTest {};

constexpr ColorRef white = rgb(255, 255, 255);
constexpr ColorRef black = rgb(0, 0, 0);

// The pixels of a bitmap, row 0 on top, as colour references.
std::vector<ColorRef> pixelsOf(Bitmap& bitmap) {
  BitmapInfoHeader header;
  bitmap.getDIBHeader(header);
  // The buffer takes its size from the header because getDIBits refuses one that is too small. The
  // indexing below also needs at least w * h * 4 bytes.
  std::vector<unsigned char> bytes(header.imageSize);
  EXPECT_TRUE(bitmap.getDIBits(bytes.data(), bytes.size()));
  int w = bitmap.width(), h = bitmap.height();
  std::vector<ColorRef> out(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The last row comes first in memory, so row y starts at (h - 1 - y) * w * 4. In a 7 × 3
      // picture, pixel (2, 0) is at 2 * 28 + 8 = 64. The bytes are blue, green, red, hence the
      // reversed order in rgb.
      const unsigned char* p = &bytes[static_cast<size_t>((h - 1 - y) * w * 4 + x * 4)];
      out[static_cast<size_t>(y * w + x)] = rgb(p[2], p[1], p[0]);
    }
  return out;
}

// Lengths of the alternating runs of ink and paper along row y.
std::vector<int> runs(Bitmap& bitmap, int y, int from, int to) {
  std::vector<int> out;
  // The first run is of whatever kind the pixel at from is, so entry 0 is ink only if the line
  // starts there. Every colour other than white is ink.
  bool ink = bitmap.getPixel(from, y) != white;
  int length = 0;
  for (int x = from; x < to; ++x) {
    bool now = bitmap.getPixel(x, y) != white;
    if (now != ink) {
      out.push_back(length);
      length = 0;
      ink = now;
    }
    ++length;
  }
  // The last run has no change of colour after it, so it is added here. An unbroken line therefore
  // gives one entry, {100}, and an empty range gives {0}.
  out.push_back(length);
  return out;
}

TEST_F(Drawing, PenStylesFollowTheDottedAndDashedFlags) {
  Bitmap surface(nullptr, 120, 12);
  // Clearing first matters: ink from the previous pen would otherwise show through the gaps of the
  // next pattern.
  auto draw = [&] {
    surface.clear();
    surface.line(0, 5, 100, 5);
    return runs(surface, 5, 0, 100);
  };
  EXPECT_EQ(draw(), std::vector<int>{100});
  surface.dashedPen();
  std::vector<int> dash = draw();
  // The size is asserted before the entries are read, since a solid line would give only one run
  // and dash[1] would lie outside the vector.
  ASSERT_GE(dash.size(), 4u);
  EXPECT_EQ(dash[0], 18);
  EXPECT_EQ(dash[1], 6);
  // The pen flags add up, as the dash-dot case below shows, so the dashed flag has to go before
  // the dotted one is tested alone.
  surface.solidPen();
  surface.dottedPen();
  std::vector<int> dot = draw();
  ASSERT_GE(dot.size(), 4u);
  EXPECT_EQ(dot[0], 3);
  EXPECT_EQ(dot[1], 3);
  // Dotted, then dashed: dash-dot.
  surface.dashedPen();
  std::vector<int> dashDot = draw();
  ASSERT_GE(dashDot.size(), 4u);
  // Dash 9, gap 6, dot 3, gap 6 make a period of 24. Only the first period is compared, because
  // 100 pixels hold four of them and cut the fifth short.
  EXPECT_EQ((std::vector<int>{dashDot[0], dashDot[1], dashDot[2], dashDot[3]}), (std::vector<int>{9, 6, 3, 6}));
  surface.solidPen();
  EXPECT_EQ(draw(), std::vector<int>{100});
}

TEST_F(Drawing, WidePensAndColours) {
  Bitmap surface(nullptr, 40, 40);
  surface.setPen(1.0f, 0.0f, 0.0f, 5, false, false);
  surface.line(5, 20, 35, 20);
  // A pen 5 wide is centred on the line, so it covers rows 18 to 22. Both outer rows are checked,
  // and row 25 is clear of it.
  EXPECT_EQ(surface.getPixel(20, 18), rgb(255, 0, 0));
  EXPECT_EQ(surface.getPixel(20, 22), rgb(255, 0, 0));
  EXPECT_EQ(surface.getPixel(20, 25), white);
  surface.setPixel(1, 1, 0.0f, 0.5f, 1.0f);
  // 0.5 × 255 is 127.5, and the fraction is dropped rather than rounded up.
  EXPECT_EQ(surface.getPixel(1, 1), rgb(0, 127, 255));
  // A point off the surface gives a value that no rgb colour equals, white included. The runs
  // helper would count it as ink, so its range must stay on the bitmap.
  EXPECT_EQ(surface.getPixel(-1, 0), 0xFFFFFFFFu);
}

TEST_F(Drawing, ArcRadialPoints) {
  // The box from 0 to 100 has its centre at (50, 50), and the result lies 10000 units out along
  // the angle: 50 + 10000 = 10050 to the right for angle 0, and the same distance down for π/2.
  Point start = DCObject::radialPoint(0, 0, 100, 100, 0.0f);
  Point end = DCObject::radialPoint(0, 0, 100, 100, 3.1415927f / 2);
  EXPECT_EQ(start.x, 10050);
  EXPECT_EQ(start.y, 50);
  EXPECT_EQ(end.x, 50);
  EXPECT_EQ(end.y, 10050);
}

TEST_F(Drawing, ArcRunsCounterClockwiseFromStartToEndAndArcToMovesThePen) {
  Bitmap surface(nullptr, 101, 101);
  // Angle 0 is on the right and π/2 at the bottom, so going counter-clockwise takes the long way
  // round and draws three quarters of the circle.
  surface.arc(0, 0, 101, 101, 0.0f, 3.1415927f / 2);
  // From the right, over the top and the left, to the bottom; the lower right stays empty.
  auto inked = [&](int x0, int y0, int x1, int y1) {
    // The right and lower bounds are excluded, so a box may end at 101, the size of the bitmap,
    // without reading outside it.
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (surface.getPixel(x, y) != white) return true;
    return false;
  };
  EXPECT_TRUE(inked(45, 0, 56, 3));    // top
  EXPECT_TRUE(inked(0, 45, 3, 56));    // left
  EXPECT_TRUE(inked(45, 97, 56, 101)); // bottom
  // The full circle would pass this box: its point at 45 degrees is about 50 + 35 = 85 in both
  // directions.
  EXPECT_FALSE(inked(75, 75, 95, 95)); // lower right quadrant's rim
  surface.clear();
  surface.moveTo(0, 0);
  // The arc has centre (50, 50) and radius 40. arcTo first joins the current position to the arc's
  // start, then leaves the pen at its end, near (50, 10).
  surface.arcTo(50, 50, 40, 3.1415927f, 3.1415927f * 1.5f);
  EXPECT_EQ(getCurrentPosition(surface.deviceContext()).x, 50);
  // The radial of 3π/2 points up (y grows downwards), so the arc ends at the top.
  EXPECT_NEAR(getCurrentPosition(surface.deviceContext()).y, 10, 1);
  // That line falls 5 rows for each column, so it passes (5, 25), the middle of this box.
  EXPECT_TRUE(inked(3, 23, 8, 28));  // the line from (0, 0) to the arc's start at (10, 50)
}

TEST_F(Drawing, TextAlignmentCodes) {
  Bitmap surface(nullptr, 10, 10);
  // The cases show that upper and lower case count alike and that longer words work like their
  // codes. The vertical code needs its second letter to tell bottom from baseline, so a lone "b"
  // ends up as top, and unknown codes fall back to left and top.
  struct Case {
    const char* horizontal;
    const char* vertical;
    unsigned expected;
  } cases[] = {
      {"c", "ba", TA_CENTER | TA_BASELINE}, {"x", "y", TA_LEFT | TA_TOP},    {"Right", "BOttom", TA_RIGHT | TA_BOTTOM},
      {"L", "Top", TA_LEFT | TA_TOP},       {"C", "Ba", TA_CENTER | TA_BASELINE}, {"r", "b", TA_RIGHT | TA_TOP},
  };
  for (const Case& c : cases) {
    surface.setTextAlignment(c.horizontal, c.vertical);
    EXPECT_EQ(getTextAlign(surface.deviceContext()), c.expected) << c.horizontal << " " << c.vertical;
  }
}

TEST_F(Drawing, CentredTextSitsAroundItsPointAndRightTextEndsThere) {
  Bitmap surface(nullptr, 200, 40);
  surface.setFont("DejaVu Sans", 20, false, false, false, 0, 0);
  surface.setTransparentText(true);
  // Finds the leftmost and rightmost columns with ink. Both stay -1 on a blank surface, which is
  // why first is asserted before it is used. One inked pixel settles a column, so the inner loop
  // stops there.
  auto inkColumns = [&](int& first, int& last) {
    first = -1;
    last = -1;
    std::vector<ColorRef> pixels = pixelsOf(surface);
    for (int x = 0; x < 200; ++x)
      for (int y = 0; y < 40; ++y)
        if (pixels[static_cast<size_t>(y * 200 + x)] != white) {
          if (first < 0) first = x;
          last = x;
          break;
        }
  };
  surface.setTextAlignment("c", "t");
  surface.drawText(100, 5, "%s", "MMMM");
  int first, last;
  inkColumns(first, last);
  ASSERT_GE(first, 0);
  // Glyphs leave a little blank space at their sides, so the ink does not fill the measured width
  // exactly. The tolerances here and below allow for that.
  EXPECT_NEAR((first + last) / 2.0, 100, 3);
  int width = surface.textWidth("MMMM");
  EXPECT_NEAR(last - first, width, 4);
  // The centred text has to go first, or its columns would be measured together with the new text.
  surface.clear();
  surface.setTextAlignment("r", "t");
  surface.drawText(150, 5, "MMMM");
  inkColumns(first, last);
  EXPECT_NEAR(last, 150, 3);
  EXPECT_GT(surface.textHeight("M"), 15);
}

TEST_F(Drawing, FormattedTextIsCutAt1023Characters) {
  Bitmap surface(nullptr, 10, 10);
  // The length comes from the argument and not from the format string, so the expansion of %s is
  // what goes past the limit.
  std::string longText(3000, 'x');
  surface.drawText(0, 0, "%s", longText.c_str());  // must neither overflow nor fail
  SUCCEED();
}

TEST_F(Drawing, RubberBandLeavesTheSurfaceAsItWas) {
  Bitmap surface(nullptr, 64, 48);
  surface.setFillColour(0.2f, 0.6f, 0.9f);
  surface.fillRectangle(5, 5, 40, 30);
  surface.setPenColour(1.0f, 0.0f, 0.0f);
  surface.line(0, 47, 63, 0);
  surface.setFillColour(0.9f, 0.9f, 0.1f);
  std::vector<ColorRef> before = pixelsOf(surface);
  surface.startRubberBand(10, 10);
  surface.moveRubberBand(50, 40);
  // Taken while the band is showing. Without it the test would also pass for a rubber band that
  // never draws anything.
  std::vector<ColorRef> during = pixelsOf(surface);
  // The band at (50, 40) must be undone before the new one appears, and endRubberBand has to
  // remove the last one. A leftover of either would show in the final comparison.
  surface.moveRubberBand(20, 30);
  surface.endRubberBand();
  EXPECT_NE(during, before);
  EXPECT_EQ(pixelsOf(surface), before);
  // XOR mode stays off afterwards.
  surface.setPixel(1, 1, rgb(1, 2, 3));
  EXPECT_EQ(surface.getPixel(1, 1), rgb(1, 2, 3));
}

TEST_F(Drawing, XorModeInvertsTwice) {
  Bitmap surface(nullptr, 20, 20);
  surface.setXorMode(true);
  surface.setPenColour(1.0f, 1.0f, 1.0f);
  // A white pen in XOR mode flips every bit of the colour: 255 XOR 255 is 0, so white paper turns
  // black, and the same line drawn again turns 0 back into 255.
  surface.line(0, 10, 20, 10);
  EXPECT_EQ(surface.getPixel(5, 10), black);
  surface.line(0, 10, 20, 10);
  EXPECT_EQ(surface.getPixel(5, 10), white);
}

TEST_F(Drawing, ShapesFillWithTheFillColourAndOutlinesDoNot) {
  Bitmap surface(nullptr, 100, 60);
  surface.setFillColour(0.0f, 1.0f, 0.0f);
  surface.fillRectangle(0, 0, 20, 20);
  surface.rectangle(30, 0, 50, 20);
  surface.fillEllipse(60, 0, 80, 20);
  surface.fillRoundRect(0, 30, 40, 60, 10, 10);
  Point triangle[3] = {{60, 30}, {99, 30}, {80, 59}};
  surface.fillPolygon(triangle, 3);
  EXPECT_EQ(surface.getPixel(10, 10), rgb(0, 255, 0));
  EXPECT_EQ(surface.getPixel(0, 0), black);  // the pen draws the border
  // The middle of the outline stays paper although a fill colour is set, while its left edge at x
  // = 30 carries the pen.
  EXPECT_EQ(surface.getPixel(40, 10), white);
  EXPECT_EQ(surface.getPixel(30, 10), black);
  EXPECT_EQ(surface.getPixel(70, 10), rgb(0, 255, 0));
  EXPECT_EQ(surface.getPixel(20, 45), rgb(0, 255, 0));
  EXPECT_EQ(surface.getPixel(0, 30), white);  // a rounded corner
  EXPECT_EQ(surface.getPixel(80, 40), rgb(0, 255, 0));
  int xs[4] = {0, 30, 60, 90}, ys[4] = {59, 30, 30, 59};
  surface.clear();
  // At the middle of the curve the four points weigh 1, 3, 3 and 1 eighths: x = (0 + 90 + 180 +
  // 90) / 8 = 45 and y = (59 + 90 + 90 + 59) / 8 = 37.25, hence the pixel (45, 37).
  surface.bezier(xs, ys, 4);
  EXPECT_EQ(surface.getPixel(45, 37), black);  // the curve's middle: 3/4 of the way up
}

TEST_F(Drawing, BitmapForAWindowOfWidthZeroTakesTheClientSizeAndStartsWhite) {
  AppWindow window;
  window.create(0, 0, 64, 32, false);
  Bitmap picture(&window, 0, 0);
  EXPECT_EQ(picture.width(), 64);
  EXPECT_EQ(picture.height(), 32);
  // The assertion ends the test at the first wrong pixel instead of reporting up to 64 × 32 = 2048
  // of them.
  for (ColorRef c : pixelsOf(picture)) ASSERT_EQ(c, white);
}

// A bitmap's own 32-bit rows: every pixel's blue, green and red, an unused fourth byte of
// 0, the bottom row first (rows are copied whole where the display's pixels allow it).
TEST_F(Drawing, PixelsAreReadAsBottomUp32BitRows) {
  Bitmap picture(nullptr, 7, 3);
  // Each pixel gets a colour of its own, with all channels within 0 to 255, so swapped rows,
  // columns or channels cannot go unnoticed.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) picture.setPixel(x, y, rgb(x * 30, y * 80, 200 - x * 10));
  BitmapInfoHeader header;
  picture.getDIBHeader(header);
  ASSERT_EQ(header.bitCount, 32);
  ASSERT_EQ(header.imageSize, 7u * 4 * 3);
  // Filled with a value other than 0, so that the check of the fourth byte proves getDIBits wrote
  // it.
  std::vector<unsigned char> bytes(header.imageSize, 0xEE);
  ASSERT_TRUE(picture.getDIBits(bytes.data(), bytes.size()));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) {
      const unsigned char* p = &bytes[static_cast<std::size_t>((2 - y) * 28 + x * 4)];
      EXPECT_EQ(rgb(p[2], p[1], p[0]), rgb(x * 30, y * 80, 200 - x * 10)) << x << ", " << y;
      EXPECT_EQ(p[3], 0) << x << ", " << y;
    }
  EXPECT_FALSE(picture.getDIBits(bytes.data(), bytes.size() - 1)) << "a buffer too small is refused";
}

// A recording reads the same bitmap for every frame: each read shows the bitmap as it is
// then, at its size then.
TEST_F(Drawing, EveryReadShowsTheBitmapAsItIsNow) {
  Bitmap picture(nullptr, 9, 4);
  picture.clear();
  picture.setPixel(3, 1, rgb(10, 20, 30));
  std::vector<ColorRef> first = pixelsOf(picture);
  EXPECT_EQ(first[1 * 9 + 3], rgb(10, 20, 30));
  picture.setPixel(3, 1, rgb(200, 100, 50));
  picture.setPixel(8, 3, rgb(1, 2, 3));
  // A read that handed out the rows of the first one again would still show (10, 20, 30) here.
  std::vector<ColorRef> second = pixelsOf(picture);
  EXPECT_EQ(second[1 * 9 + 3], rgb(200, 100, 50));
  EXPECT_EQ(second[3 * 9 + 8], rgb(1, 2, 3));
  EXPECT_EQ(second[0], white);
  // The new width changes where each row starts: pixel (3, 1) moves from index 12 to 15, and (8,
  // 3) from 35 to 44.
  picture.resize(12, 6, true);
  std::vector<ColorRef> resized = pixelsOf(picture);
  ASSERT_EQ(resized.size(), 12u * 6);
  EXPECT_EQ(resized[1 * 12 + 3], rgb(200, 100, 50));
  EXPECT_EQ(resized[3 * 12 + 8], rgb(1, 2, 3));
}

TEST_F(Drawing, ResizeKeepsTheTopLeftPart) {
  Bitmap picture(nullptr, 10, 10);
  picture.setPixel(2, 3, rgb(9, 8, 7));
  // Wider and lower at once: (2, 3) lies in both sizes and survives, while (15, 2) is new ground
  // and must be white.
  picture.resize(20, 5, true);
  EXPECT_EQ(picture.width(), 20);
  EXPECT_EQ(picture.getPixel(2, 3), rgb(9, 8, 7));
  EXPECT_EQ(picture.getPixel(15, 2), white);
  // The pixel (2, 3) still fits in 4 × 4, so finding it white shows that false drops the old
  // contents.
  picture.resize(4, 4, false);
  EXPECT_EQ(picture.getPixel(2, 3), white);
}

TEST_F(Drawing, SaveWritesA24BitFileWithPaddedRowsAndLoadReadsItBack) {
  testsupport::TempDir dir;
  // Seven pixels of 3 bytes do not end on a multiple of 4, so the rows need padding. A width of 8
  // would need none and would test nothing of it.
  Bitmap picture(nullptr, 7, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) picture.setPixel(x, y, rgb(x * 30, y * 80, 200 - x * 10));
  std::string name = dir.file("round.bmp");
  picture.save(name.c_str());
  std::string bytes = testsupport::readFile(name);
  ASSERT_EQ(bytes.size(), 54u + 24u * 3u);  // 7 × 3 = 21 bytes, padded to 24
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24);  // bits per pixel
  EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 54);  // pixel data offset
  // The bottom row comes first: pixel (0, 2) is blue 200, green 160, red 0.
  EXPECT_EQ(static_cast<unsigned char>(bytes[54]), 200);
  EXPECT_EQ(static_cast<unsigned char>(bytes[55]), 160);
  Bitmap loaded(name.c_str());
  ASSERT_EQ(loaded.width(), 7);
  ASSERT_EQ(loaded.height(), 3);
  // pixelsOf reads both bitmaps as 32-bit rows, although the loaded one reports 24 bits per pixel,
  // so equal lists mean equal colours.
  EXPECT_EQ(pixelsOf(loaded), pixelsOf(picture));
  EXPECT_EQ(loaded.bitsPerPixel(), 24);
  EXPECT_FALSE(loaded.hasPalette());
}

// Builds the 54 bytes in front of a BMP's palette or pixels: a 14-byte file header and a 40-byte
// info header. Fields not set stay 0, which for the compression field means uncompressed. The
// values are written as given, unchecked, so tests can describe impossible pictures.
std::string bmpHeader(int width, int height, int bits, unsigned imageSize, unsigned offset, unsigned colours = 0) {
  std::string h(54, '\0');
  // Writes the n lowest bytes of v, lowest first, as BMP fields are stored: 30000 is 0x7530 and
  // becomes 30 75 00 00 in hexadecimal.
  auto put = [&](int at, unsigned v, int n) {
    for (int i = 0; i < n; ++i) h[static_cast<size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  h[0] = 'B';
  h[1] = 'M';
  put(10, offset, 4);
  put(14, 40, 4);
  put(18, static_cast<unsigned>(width), 4);
  put(22, static_cast<unsigned>(height), 4);
  put(26, 1, 2);
  put(28, static_cast<unsigned>(bits), 2);
  put(34, imageSize, 4);
  put(46, colours, 4);
  return h;
}

TEST_F(Drawing, LoadReadsEightBitPicturesWithTheirPalette) {
  testsupport::TempDir dir;
  // 2 × 2, four colours used, so the pixels start after a 16-byte colour table.
  std::string file = bmpHeader(2, 2, 8, 8, 54 + 16, 4);
  // The length is passed because the literal contains zero bytes, and a string made from it
  // without a length would end at the first.
  file += std::string("\x00\x00\xff\x00" "\x00\xff\x00\x00" "\xff\x00\x00\x00" "\xff\xff\xff\x00", 16);
  // Two one-byte pixels are padded to a row of 4 bytes, which makes 8 for both rows. The first row
  // stored is the lower one, y = 1.
  file += std::string("\x00\x01\x00\x00" "\x02\x03\x00\x00", 8);
  std::string name = dir.write("eight.bmp", file);
  Bitmap loaded(name.c_str());
  EXPECT_EQ(loaded.getPixel(0, 1), rgb(255, 0, 0));
  EXPECT_EQ(loaded.getPixel(1, 1), rgb(0, 255, 0));
  EXPECT_EQ(loaded.getPixel(0, 0), rgb(0, 0, 255));
  EXPECT_EQ(loaded.getPixel(1, 0), rgb(255, 255, 255));
  EXPECT_TRUE(loaded.hasPalette());
}

TEST_F(Drawing, LoadFailures) {
  testsupport::TempDir dir;
  std::string missing = dir.file("missing.bmp");
  EXPECT_FATAL(Bitmap(missing.c_str()), "Couldn't open input file");
  // The right two letters but fewer bytes than a header, so reading fails before the type is
  // looked at.
  std::string shortFile = dir.write("short.bmp", "BM12");
  EXPECT_FATAL(Bitmap(shortFile.c_str()), "Couldn't read file header");
  // 64 bytes are enough for the headers, which leaves the first two letters as the reason for the
  // refusal.
  std::string png = dir.write("wrong.bmp", std::string("\x89PNG") + std::string(60, '\0'));
  EXPECT_FATAL(Bitmap(png.c_str()), "Wrong File Type");
  // The 16 bytes of pixels are all there (two rows of 6, padded to 8), but an image size of 0 is
  // not worked out from the dimensions.
  std::string noSize = dir.write("nosize.bmp", bmpHeader(2, 2, 24, 0, 54) + std::string(16, '\0'));
  EXPECT_FATAL(Bitmap(noSize.c_str()), "Couldn't read file data");
  std::string truncated = dir.write("truncated.bmp", bmpHeader(100, 100, 24, 30000, 54) + std::string(100, '\0'));
  EXPECT_FATAL(Bitmap(truncated.c_str()), "Couldn't read file data");
  // The stated 16 bytes can be read, so loading gets as far as creating the bitmap and fails
  // there.
  std::string huge = dir.write("huge.bmp", bmpHeader(100000, 100000, 24, 16, 54) + std::string(16, '\0'));
  EXPECT_FATAL(Bitmap(huge.c_str()), "Couldn't Create Bitmap");
  std::string strange = dir.write("strange.bmp", bmpHeader(2, 2, 7, 16, 54) + std::string(16, '\0'));
  EXPECT_FATAL(Bitmap(strange.c_str()), "Couldn't allocate bitmap info");
}

TEST_F(Drawing, CopyAndStretchBetweenSurfaces) {
  Bitmap source(nullptr, 4, 4), target(nullptr, 8, 8);
  source.setPixel(1, 1, rgb(10, 20, 30));
  source.copyRectTo(&target, 2, 2, 4, 4, 0, 0);
  EXPECT_EQ(target.getPixel(3, 3), rgb(10, 20, 30));
  // The copy above already coloured (3, 3), so without clearing, the stretch could do nothing and
  // still pass that check.
  target.clear();
  // Going from 4 × 4 to 8 × 8 makes each source pixel a 2 × 2 block: (1, 1) covers 2 to 3 in both
  // directions, and (4, 4) belongs to the white pixel (2, 2).
  source.stretchTo(target, 0, 0, 8, 8, 0, 0);
  EXPECT_EQ(target.getPixel(2, 2), rgb(10, 20, 30));
  EXPECT_EQ(target.getPixel(3, 3), rgb(10, 20, 30));
  EXPECT_EQ(target.getPixel(4, 4), white);
}

TEST_F(Drawing, WindowSaveImageWritesTheClientArea) {
  testsupport::TempDir dir;
  AppWindow window;
  window.create(30, 30, 40, 20, true);
  toolkittest::pump();
  window.setFillColour(1.0f, 0.0f, 0.0f);
  window.fillRectangle(0, 0, 40, 20);
  std::string name = dir.file("window.bmp");
  window.saveImage(name.c_str());
  Bitmap loaded(name.c_str());
  // 40 is the client width given to create, so no window frame is part of the picture.
  EXPECT_EQ(loaded.width(), 40);
  EXPECT_EQ(loaded.getPixel(20, 10), rgb(255, 0, 0));
}

}  // namespace
