/*
 * Reads and writes BMP files built byte by byte, and compares the resulting pixels or error text.
 * On the reading side, a bmpFile description is changed field by field, turned into bytes by make,
 * stored in a temporary folder and loaded through readBMP. Pixels are expected as four bytes in
 * the order blue, green, red, alpha, with the bottom row first as in the file. The writing side
 * checks the file contents against bytes spelled out by hand, and both sides check that failures
 * name the file and the reason.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "imageFixtures.h"

using fixtures::bmpFile;
using fixtures::bytes;
using fixtures::errorOf;
using fixtures::failText;
using fixtures::pixelBytes;
using fixtures::writeFailText;
using Pixels = std::vector<unsigned char>;

namespace {

class BmpRead : public ::testing::Test {
 protected:
  // Each call overwrites in.bmp, so one test can read several variants in turn. A wrong return
  // value is recorded, but the picture is still handed back for the pixel checks.
  image read(const bmpFile& bmp) {
    image picture;
    std::string path = dir.write("in.bmp", bmp.make());
    EXPECT_EQ(picture.readBMP(path.c_str()), 1);
    return picture;
  }

  testsupport::TempDir dir;
};

TEST_F(BmpRead, TwentyFourBitRowsSkipTheirPadding) {
  bmpFile bmp;
  bmp.width = 3;
  bmp.height = 2;
  // 9 pixel bytes and 3 pad bytes a row; the pad bytes hold junk that must not show.
  bmp.rows = bytes()
                 .text("\x01\x02\x03\x04\x05\x06\x07\x08\x09")
                 .fill(3, 0xEE)
                 .text("\x11\x12\x13\x14\x15\x16\x17\x18\x19")
                 .fill(3, 0xEE);
  image picture = read(bmp);
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
  EXPECT_EQ(picture.bytesPerPixel, 4);
  EXPECT_EQ(picture.kind, 2);
  // 3 * 2 pixels of 4 bytes each, without the padding of the file rows.
  EXPECT_EQ(picture.size, 24);
  EXPECT_EQ(pixelBytes(picture), (Pixels{1,    2,    3,    255, 4,    5,    6,    255, 7,    8,    9,    255,  //
                                         0x11, 0x12, 0x13, 255, 0x14, 0x15, 0x16, 255, 0x17, 0x18, 0x19, 255}));
  EXPECT_STREQ(picture.name, dir.file("in.bmp").c_str());
}

TEST_F(BmpRead, SixteenBitFiveFiveFive) {
  bmpFile bmp;
  bmp.bitCount = 16;
  bmp.width = 3;  // 6 bytes a row, padded to 8
  bmp.height = 2;
  // The fourth word of each row is padding, so 0xFFFF must not appear. Five-bit levels are
  // stretched to 0..255 and cut to whole numbers: 0x4210 holds 16 in each channel, and 16 * 255 /
  // 31 gives 131.
  bmp.rows = bytes().u16(0x7FFF).u16(0x03E0).u16(0x001F).u16(0xFFFF).u16(0x7C00).u16(0x0000).u16(0x4210).u16(0);
  image picture = read(bmp);
  EXPECT_EQ(pixelBytes(picture), (Pixels{255, 255, 255, 255, 0, 255, 0, 255, 255, 0,   0,   255,  //
                                         0,   0,   255, 255, 0, 0,   0, 255, 131, 131, 131, 255}));
}

TEST_F(BmpRead, SixteenBitFiveSixFiveFromBitFields) {
  // Green has six bits here: 0x0400 is level 32, and 32 * 255 / 63 gives 129. Blue level 1 gives
  // 255 / 31, cut to 8.
  Pixels expected{0, 129, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255, 8, 0, 0, 255};
  std::string rows = bytes().u16(0x0400).u16(0xFFFF).u16(0xF800).u16(0x0001);

  bmpFile bmp;
  bmp.bitCount = 16;
  bmp.compression = 3;
  bmp.width = 2;
  bmp.height = 2;
  // With a 40-byte header the masks stand between header and pixels, in the order red, green,
  // blue.
  bmp.between = bytes().u32(0xF800).u32(0x07E0).u32(0x001F);
  bmp.rows = rows;
  EXPECT_EQ(pixelBytes(read(bmp)), expected);

  // Headers of 52 bytes and more carry the masks themselves; none follow them.
  bmpFile v5 = bmp;
  v5.headerSize = 124;
  // The 40 common bytes and four mask words make 56, and zeros fill the header up to its 124
  // bytes.
  v5.headerTail = std::string(bytes().u32(0xF800).u32(0x07E0).u32(0x001F).u32(0)) + std::string(124 - 56, '\0');
  v5.between.clear();
  EXPECT_EQ(pixelBytes(read(v5)), expected);
}

TEST_F(BmpRead, EightBitTakesTheWholeTableEntryAsPixel) {
  bmpFile bmp;
  bmp.bitCount = 8;
  bmp.width = 3;  // rows padded to 4
  bmp.height = 1;
  // Two distinct entries and 254 filled ones make the full table of 256. The fourth byte of an
  // entry ends up as the pixel's alpha, so index 1 gives alpha 0x80 and index 0 gives 0.
  bmp.between = bytes().text("\x10\x20\x30").u8(0).text("\x40\x50\x60").u8(0x80).fill(254 * 4, 0x77);
  bmp.rows = bytes().u8(1).u8(0).u8(255).u8(0xEE);
  image picture = read(bmp);
  EXPECT_EQ(picture.bytesPerPixel, 4);
  EXPECT_EQ(pixelBytes(picture), (Pixels{0x40, 0x50, 0x60, 0x80, 0x10, 0x20, 0x30, 0, 0x77, 0x77, 0x77, 0x77}));
}

TEST_F(BmpRead, EightBitCoreTableIsWidened) {
  bmpFile bmp;
  bmp.headerSize = 12;
  bmp.bitCount = 8;
  bmp.width = 2;
  bmp.height = 1;
  bytes table;
  // A 12-byte header goes with table entries of three bytes. Entry 255 is 255, 0, 127, and the
  // fourth byte added to it is 0.
  for (int i = 0; i < 256; ++i) table.u8(i).u8(255 - i).u8(i / 2);
  bmp.between = table;
  bmp.rows = bytes().u8(255).u8(1).u16(0);
  EXPECT_EQ(pixelBytes(read(bmp)), (Pixels{255, 0, 127, 0, 1, 254, 0, 0}));
}

TEST_F(BmpRead, EightBitWithAShortTableReadsPixelsFromTheirOffset) {
  bmpFile bmp;
  bmp.bitCount = 8;
  bmp.width = 2;
  bmp.height = 1;
  bmp.between = bytes().u32(0x00030201).u32(0x00060504);  // two entries only
  // Index 1 takes the second entry, and index 7 lies beyond the table and reads as zeros. Taking
  // 256 entries for granted would swallow the pixel bytes as colours.
  bmp.rows = bytes().u8(1).u8(7).u16(0);
  EXPECT_EQ(pixelBytes(read(bmp)), (Pixels{4, 5, 6, 0, 0, 0, 0, 0}));
}

TEST_F(BmpRead, ThirtyTwoBitIgnoresTheFourthByte) {
  bmpFile bmp;
  bmp.bitCount = 32;
  bmp.width = 2;
  bmp.height = 1;
  bmp.rows = bytes().text("\x01\x02\x03").u8(0x12).text("\x04\x05\x06").u8(0);
  EXPECT_EQ(pixelBytes(read(bmp)), (Pixels{1, 2, 3, 255, 4, 5, 6, 255}));

  bmp.compression = 3;  // red and blue swapped by the masks
  bmp.between = bytes().u32(0x000000FF).u32(0x0000FF00).u32(0x00FF0000);
  EXPECT_EQ(pixelBytes(read(bmp)), (Pixels{3, 2, 1, 255, 6, 5, 4, 255}));
}

TEST_F(BmpRead, GapBeforePixelsIsSkipped) {
  bmpFile bmp;
  // The pixels have to be found through the offset in the file header, since they do not directly
  // follow the info header.
  bmp.between = std::string(10, 'x');
  bmp.rows = bytes().text("\x01\x02\x03").u8(0);
  EXPECT_EQ(pixelBytes(read(bmp)), (Pixels{1, 2, 3, 255}));
}

TEST_F(BmpRead, FileEndingInsideTheLastRowLeavesItsRestZero) {
  bmpFile bmp;
  bmp.width = 2;
  bmp.height = 2;
  // The first row is 6 pixel bytes and 2 of padding. The second stops after 4 bytes, so its last
  // pixel has only blue, 10, while alpha is still set to 255.
  bmp.rows = bytes().text("\x01\x02\x03\x04\x05\x06").u16(0).text("\x07\x08\x09\x0A");
  EXPECT_EQ(pixelBytes(read(bmp)), (Pixels{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 0, 0, 255}));
}

// One way to spoil an otherwise readable file, with the message it must produce.
struct refusal {
  const char* what;
  std::function<void(bmpFile&)> change;
  const char* message;
};

TEST_F(BmpRead, RefusedFilesReportWhy) {
  // The size cases tell two limits apart: 60000 is within 65535 a side but needs over 2 GB, while
  // 20000 by 20000 at 4 bytes is 1.6 GB, passes both limits and fails only for lack of data. A
  // missing last row is an error, unlike one that has merely been cut short.
  const refusal cases[] = {
      {"1 bit", [](bmpFile& b) { b.bitCount = 1; }, "Bitmaps with 1 bit per pixel not supported"},
      {"4 bits", [](bmpFile& b) { b.bitCount = 4; }, "Bitmaps with 4 bit per pixel not supported"},
      {"2 bits", [](bmpFile& b) { b.bitCount = 2; }, "Unknown bitmap(.bmp) file type"},
      {"RLE8", [](bmpFile& b) { b.compression = 1; }, "compressed bitmaps not supported"},
      {"RLE4", [](bmpFile& b) { b.compression = 2; }, "compressed bitmaps not supported"},
      {"embedded PNG", [](bmpFile& b) { b.compression = 5; }, "compressed bitmaps not supported"},
      {"header size 8", [](bmpFile& b) { b.headerSize = 8; }, "Syntax error in bitmap file: info header too short"},
      {"header larger than the file", [](bmpFile& b) { b.headerSize = 4000; },
       "Syntax error in bitmap file: couldn't read info header"},
      {"top-down", [](bmpFile& b) { b.height = -1; }, "Top-down bitmaps (negative height) not supported"},
      {"zero width", [](bmpFile& b) { b.width = 0; },
       "Syntax error in bitmap file: width and height must be greater than 0"},
      {"negative width", [](bmpFile& b) { b.width = -5; },
       "Syntax error in bitmap file: width and height must be greater than 0"},
      {"zero height", [](bmpFile& b) { b.height = 0; },
       "Syntax error in bitmap file: width and height must be greater than 0"},
      {"too wide", [](bmpFile& b) { b.width = 65536; },
       "Bitmaps larger than 65535 pixels a side or 2 GB not supported"},
      {"over 2 GB", [](bmpFile& b) { b.width = b.height = 60000; },
       "Bitmaps larger than 65535 pixels a side or 2 GB not supported"},
      {"huge but short", [](bmpFile& b) { b.width = b.height = 20000; }, "Premature end of file reached"},
      {"no pixel data", [](bmpFile& b) { b.rows.clear(); }, "Premature end of file reached"},
      {"cut before the last row", [](bmpFile& b) { b.height = 2; }, "Premature end of file reached"},
      {"offset past the end", [](bmpFile& b) { b.offsetChange = 100; }, "Premature end of file reached"},
      {"masks missing", [](bmpFile& b) { b.bitCount = 16, b.compression = 3, b.rows = "\x01"; },
       "Premature end of file reached"},
      {"colour table cut", [](bmpFile& b) { b.bitCount = 8, b.rows = std::string(10, 'x'); }, "couldn't read colormap"},
  };
  for (const refusal& c : cases) {
    // Starting afresh keeps the change of one case out of the next.
    bmpFile bmp;
    bmp.rows = bytes().text("\x01\x02\x03").u8(0);
    c.change(bmp);
    std::string path = dir.write("bad.bmp", bmp.make());
    image picture;
    EXPECT_EQ(errorOf([&] { picture.readBMP(path.c_str()); }), failText(c.message, path)) << c.what;
  }
}

TEST_F(BmpRead, BrokenHeadersReportWhy) {
  // The file header takes 14 bytes and the info header 40. A cut at 16 therefore falls inside the
  // header's size field, and a cut at 30 inside the rest of the info header. The last case
  // announces a 12-byte core header but supplies 6 bytes of it.
  std::string good = bmpFile().make();
  struct {
    std::string contents;
    const char* message;
  } cases[] = {
      {"", "Syntax error in bitmap file: malformatted header"},
      {"BM1234", "Syntax error in bitmap file: malformatted header"},
      {"MB" + good.substr(2), "Syntax error in bitmap file: malformatted header"},
      {good.substr(0, 16), "Syntax error in bitmap file: couldn't read bitmap header"},
      {good.substr(0, 30), "Syntax error in bitmap file: couldn't read info header"},
      {bytes().text("BM").fill(12, 0).u32(12).u16(1), "Syntax error in bitmap file: couldn't read core header"},
  };
  for (const auto& c : cases) {
    std::string path = dir.write("bad.bmp", c.contents);
    image picture;
    EXPECT_EQ(errorOf([&] { picture.readBMP(path.c_str()); }), failText(c.message, path)) << c.contents.size();
  }
  std::string missing = dir.file("missing.bmp");
  image picture;
  EXPECT_EQ(errorOf([&] { picture.readBMP(missing.c_str()); }),
            failText("Couldn't open bitmap file", missing, "No such file or directory"));
}

TEST_F(BmpRead, ReadingReplacesTheColourMap) {
  image picture;
  fixtures::tgaFile tga{.mapType = 1, .type = 1, .mapLength = 1, .mapBits = 24, .depth = 8};
  // The explicit length keeps the zero byte, which would otherwise end the string and lose the
  // index.
  tga.body = std::string("abc\0", 4);  // one colour-map entry, one index
  std::string tgaPath = dir.write("map.tga", tga.make());
  picture.readTGA(tgaPath.c_str());
  // Without a colour map at this point, the null check after readBMP would prove nothing.
  ASSERT_NE(picture.colourMap, nullptr);
  picture.readBMP(dir.write("in.bmp", bmpFile{.rows = std::string("\x01\x02\x03\x00", 4)}.make()).c_str());
  EXPECT_EQ(picture.colourMap, nullptr);
  EXPECT_EQ(picture.colourMapSize, 0);
  EXPECT_EQ(picture.colourMapLength, 0);
  EXPECT_EQ(picture.bytesPerPixel, 4);
}

TEST(BmpWrite, OnePixelGivesTheFiftyEightByteFile) {
  testsupport::TempDir dir;
  image picture(1, 1);
  // The alpha of 0x80 has no place in a 24-bit file and is dropped.
  picture.setPixel(0, 0, 0x80112233);
  std::string path = dir.file("one.bmp");
  EXPECT_EQ(picture.writeBMP(path.c_str()), 1);
  bytes expected;
  // 14 bytes of file header and 40 of info header put the pixels at 54. One pixel of 3 bytes is
  // padded to 4, giving 58.
  expected.text("BM").u32(58).u16(0).u16(0).u32(54);            // file header
  expected.u32(40).u32(1).u32(1).u16(1).u16(24).u32(0).u32(4);  // info header: size to image size
  expected.u32(1053).u32(1053).u32(0).u32(0);                   // resolution, colours
  expected.u8(0x33).u8(0x22).u8(0x11).u8(0);                    // blue, green, red, pad
  EXPECT_EQ(testsupport::readFile(path), std::string(expected));
}

TEST(BmpWrite, RowsArePaddedAndWrittenBottomFirst) {
  testsupport::TempDir dir;
  image picture(3, 2);
  // The pixels become greys 1 to 6, with 1 to 3 in row 0. Finding those first in the file shows
  // that row 0 is the bottom row.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) picture.setPixel(x, y, 0xFF000000u | (y * 3 + x + 1) * 0x010101u);
  std::string path = dir.file("rows.bmp");
  picture.writeBMP(path.c_str());
  std::string file = testsupport::readFile(path);
  // Stops the test on a wrong size, because substr throws when the file is shorter than 54 bytes.
  ASSERT_EQ(file.size(), 54u + 2 * 12);
  bytes rows;
  rows.text("\x01\x01\x01\x02\x02\x02\x03\x03\x03").fill(3, 0);
  rows.text("\x04\x04\x04\x05\x05\x05\x06\x06\x06").fill(3, 0);
  EXPECT_EQ(file.substr(54), std::string(rows));
}

TEST(BmpWrite, ReportsAFileThatCannotBeCreatedWithTheSystemsReason) {
  testsupport::TempDir dir;
  // A regular file used as a folder and a folder used as a file provoke two further system errors
  // besides the missing path.
  dir.write("plain", "x");
  std::filesystem::create_directory(dir.file("folder.bmp"));
  image picture(1, 1);
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"no/such/dir/x.bmp", "No such file or directory"},
      {"plain/x.bmp", "Not a directory"},
      {"folder.bmp", "Is a directory"},
  };
  for (const auto& c : cases) {
    std::string path = dir.file(c.name);
    EXPECT_EQ(errorOf([&] { picture.writeBMP(path.c_str()); }), writeFailText("Couldn't create file", path, c.reason));
  }
  // An image without pixels is refused by the writer itself, so no system reason follows the
  // message.
  image empty;
  EXPECT_EQ(errorOf([&] { empty.writeBMP(dir.file("e.bmp").c_str()); }),
            writeFailText("Image has no pixels to write", dir.file("e.bmp")));
}

}  // namespace
