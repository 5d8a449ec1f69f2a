/*
 * Checks the targa reader and writer byte for byte against files assembled in memory. A test
 * describes a header and body, the fixture writes them to its temporary directory, and readTGA
 * turns them into pixels that are compared with literal values. Uncompressed, run-length and
 * colour-mapped input is covered, and pictures are written back to show which header the writer
 * makes. Bad input goes through errorOf, and the whole report is compared, file name included.
 */
#include <gtest/gtest.h>

#include "imageFixtures.h"

using fixtures::bytes;
using fixtures::errorOf;
using fixtures::failText;
using fixtures::pixelBytes;
using fixtures::tgaFile;
using fixtures::writeFailText;
using Pixels = std::vector<unsigned char>;
using namespace std::string_literals;

namespace {

// The test framework builds a new fixture object for each test, so each has its own directory and
// names such as "bad.tga" can be used again.
class Tga : public ::testing::Test {
 protected:
  image read(const tgaFile& tga) {
    image picture;
    std::string path = dir.write("in.tga", tga.make());
    // EXPECT is used because the fatal ASSERT macros only work in functions returning void. A
    // failed check is recorded and the picture is still returned.
    EXPECT_EQ(picture.readTGA(path.c_str()), 1);
    return picture;
  }

  // A 24-bit colour map whose first index is 16: entry k is (k - 16, k + 84, k + 184).
  static tgaFile mapped(unsigned type, unsigned width, const std::string& data) {
    tgaFile tga{.mapType = 1,
                .type = type,
                .mapFirst = 16,
                .mapLength = 16,
                .mapBits = 24,
                .width = width,
                .depth = 8,
                .descriptor = 0};
    bytes map;
    // Index 20 is the entry written at k = 4 and holds 4, 104, 204. The three bytes differ within
    // an entry and between entries, so a wrong index or a swapped channel shows in the pixels.
    for (int k = 0; k < 16; ++k) map.u8(k).u8(k + 100).u8(k + 200);
    tga.body = std::string(map) + data;
    return tga;
  }

  testsupport::TempDir dir;
};

TEST_F(Tga, ThirtyTwoBitTrueColourReadsAndWritesBackUnchanged) {
  std::string data = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18";
  image picture = read(tgaFile{.width = 3, .height = 2, .body = data});
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
  EXPECT_EQ(picture.bytesPerPixel, 4);
  EXPECT_EQ(picture.kind, 2);
  EXPECT_EQ(picture.size, 24);
  EXPECT_EQ(pixelBytes(picture), Pixels(data.begin(), data.end()));

  std::string out = dir.file("out.tga");
  EXPECT_EQ(picture.writeTGA(out.c_str()), 1);
  // The expected header is not a copy of the input's: the origin fields after the five zero bytes
  // hold 256 and 400, low byte first, where the file read had zeros.
  std::string header =
      bytes().u8(0).u8(0).u8(2).fill(5, 0).u8(0x00).u8(0x01).u8(0x90).u8(0x01).u16(3).u16(2).u8(32).u8(8);
  EXPECT_EQ(testsupport::readFile(out), header + data);
}

TEST_F(Tga, TwentyFourBitWritesDepth24AndDescriptor0) {
  image picture = read(tgaFile{.width = 1, .height = 1, .depth = 24, .descriptor = 0, .body = "\x01\x02\x03"});
  EXPECT_EQ(picture.bytesPerPixel, 3);
  std::string out = dir.file("out.tga");
  picture.writeTGA(out.c_str());
  std::string file = testsupport::readFile(out);
  // 18 header bytes and one 3-byte pixel: the writer adds neither row padding nor a footer.
  ASSERT_EQ(file.size(), 18u + 3);
  EXPECT_EQ(file[16], 24);
  EXPECT_EQ(file[17], 0);
  EXPECT_EQ(file.substr(18), "\x01\x02\x03");
}

// A packet byte with its top bit set announces a run, and its low seven bits hold the length less
// one. 0xFF is therefore 127 + 1 = 128 pixels, the longest run possible, and it fills all eight
// rows of 16, crossing the row ends.
TEST_F(Tga, RunPacketFills128Pixels) {
  image picture = read(tgaFile{.type = 10, .width = 16, .height = 8, .body = "\xFF\x0A\x0B\x0C\x0D"});
  EXPECT_EQ(picture.kind, 10);
  EXPECT_EQ(picture.bytesPerPixel, 4);
  Pixels expected;
  for (int i = 0; i < 128; ++i) expected.insert(expected.end(), {0x0A, 0x0B, 0x0C, 0x0D});
  EXPECT_EQ(pixelBytes(picture), expected);

  // A run-length picture writes as an uncompressed one.
  std::string out = dir.file("out.tga");
  EXPECT_EQ(picture.writeTGA(out.c_str()), 1);
  std::string file = testsupport::readFile(out);
  EXPECT_EQ(file[2], 2);
  EXPECT_EQ(file.substr(18), std::string(expected.begin(), expected.end()));
}

// The body needs the s suffix because its first byte is zero, which would end an ordinary string
// literal at once.
TEST_F(Tga, PacketsStopAtTheLastPixel) {
  // A raw packet of one pixel, then a run of five of which two fit; the rest is ignored.
  image picture = read(tgaFile{.type = 10, .width = 3, .depth = 24, .body = "\x00\x01\x02\x03\x84\x04\x05\x06junk"s});
  EXPECT_EQ(pixelBytes(picture), (Pixels{1, 2, 3, 4, 5, 6, 4, 5, 6}));
}

TEST_F(Tga, ColourMapStartsAtItsFirstIndex) {
  image picture = read(mapped(1, 2, "\x14\x10"));  // indices 20 and 16
  EXPECT_EQ(picture.bytesPerPixel, 3);
  // The indices are replaced by their colours while reading, so the picture counts as true colour
  // with 3 bytes a pixel although the map is kept beside it.
  EXPECT_EQ(picture.kind, 2);
  EXPECT_EQ(pixelBytes(picture), (Pixels{4, 104, 204, 0, 100, 200}));
  EXPECT_EQ(picture.colourMapFirst, 16);
  EXPECT_EQ(picture.colourMapLength, 16);
  EXPECT_EQ(picture.colourMapEntrySize, 3);
  // The stored map also has room for the 16 indices below the first one: (16 + 16) * 3 = 96 bytes.
  // An index can then be used as it stands, and the second byte of index 20 is at 20 * 3 + 1 = 61.
  EXPECT_EQ(picture.colourMapSize, 32 * 3);
  EXPECT_EQ(picture.colourMap[20 * 3 + 1], 104);
}

TEST_F(Tga, RunLengthIndicesGoThroughTheColourMap) {
  // 0x81 is a run of two and 0x02 a raw packet of three, which together give the five pixels.
  // Index 31 is the map's last entry and becomes 15, 115, 215.
  image picture = read(mapped(9, 5, "\x81\x11\x02\x1F\x10\x12"));  // run of two 17s, raw 31, 16, 18
  EXPECT_EQ(picture.kind, 2);
  EXPECT_EQ(pixelBytes(picture), (Pixels{1, 101, 201, 1, 101, 201, 15, 115, 215, 0, 100, 200, 2, 102, 202}));
}

TEST_F(Tga, SkipsTheImageIdAndATrueColourFilesColourMap) {
  EXPECT_EQ(pixelBytes(read(tgaFile{.idLength = 3, .depth = 24, .body = "IDX\x01\x02\x03"})), (Pixels{1, 2, 3}));
  // The map occupies 2 entries * 3 bytes = 6 bytes before the pixels. A true-colour picture has no
  // use for it, but the reader must still step over it.
  EXPECT_EQ(
      pixelBytes(read(tgaFile{.mapType = 1, .mapLength = 2, .mapBits = 24, .depth = 24, .body = "mapmap\x01\x02\x03"})),
      (Pixels{1, 2, 3}));
}

// The buffer keeps the file's two bytes per pixel; widening to 32-bit colour is left to getPixel.
TEST_F(Tga, SixteenBitPixelsStayRaw) {
  image picture = read(tgaFile{.width = 2, .depth = 16, .body = "\x1F\x00\xE0\x83"s});
  EXPECT_EQ(picture.bytesPerPixel, 2);
  EXPECT_EQ(pixelBytes(picture), (Pixels{0x1F, 0x00, 0xE0, 0x83}));
}

// The picture needs 12 bytes and gets 7: one full row of 6 and a single byte of the second. Such a
// file is accepted, whereas one that ends before its last row begins is refused.
TEST_F(Tga, FileEndingInsideTheLastRowLeavesItsRestZero) {
  image picture = read(tgaFile{.width = 2, .height = 2, .depth = 24, .body = "\x01\x02\x03\x04\x05\x06\x07"});
  EXPECT_EQ(pixelBytes(picture), (Pixels{1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0}));
}

TEST_F(Tga, RefusedFilesReportWhy) {
  const std::string pixel = "\x01\x02\x03\x04";
  // Most entries spoil one thing in an otherwise readable file, so the message can be traced to
  // it. The 65535 x 30000 picture has 1,966,050,000 one-byte pixels, just under 2 GB, so it passes
  // the size limit and is refused because its one packet yields at most 128 pixels. The cut raw
  // packet promises two pixels, or 8 bytes, and brings 5. The 40-bit map entry is given all its 5
  // bytes, so that its size is at fault and not its length.
  struct {
    const char* what;
    tgaFile tga;
    const char* message;
  } cases[] = {
      {"grey", {.type = 3, .body = pixel}, "Targa file not a type-1, 2, 9, or 10\n"},
      {"grey RLE", {.type = 11, .body = pixel}, "Targa file not a type-1, 2, 9, or 10\n"},
      {"zero width",
       {.width = 0, .body = pixel},
       "Syntax error in targa file: width and height must be greater than 0"},
      {"zero height",
       {.height = 0, .body = pixel},
       "Syntax error in targa file: width and height must be greater than 0"},
      {"depth 0", {.depth = 0, .body = pixel}, "Syntax error in targa file: unsupported pixel depth"},
      {"depth 40", {.type = 10, .depth = 40, .body = pixel}, "Syntax error in targa file: unsupported pixel depth"},
      {"over 2 GB", {.width = 65535, .height = 65535}, "Targa pictures larger than 2 GB not supported"},
      {"ID past the end", {.idLength = 200, .body = pixel}, "Syntax error in targa file: couldn't read header"},
      {"no pixels", {}, "Premature End of File Reached"},
      {"cut before the last row", {.width = 2, .height = 2, .body = pixel}, "Premature End of File Reached"},
      {"no packet", {.type = 10}, "Premature End of File Reached"},
      {"raw packet cut", {.type = 10, .width = 2, .body = "\x01\x01\x02\x03\x04\x05"}, "Premature End of File Reached"},
      {"run pixel cut", {.type = 10, .body = "\x80\x01"}, "Premature End of File Reached"},
      {"runs cannot fill it",
       {.type = 10, .width = 65535, .height = 30000, .depth = 8, .body = "\xFF\x01"},
       "Premature End of File Reached"},
      {"16-bit indices",
       {.type = 1, .mapLength = 1, .mapBits = 24, .depth = 16, .body = "abc\x01"},
       "Syntax error in targa file: colormap index depth is not 8 bits"},
      {"map entries of 0 bits",
       {.type = 1, .mapLength = 1, .mapBits = 0, .depth = 8, .body = "\x01"},
       "Syntax error in targa file: unsupported colormap entry size"},
      {"map entries of 40 bits",
       {.type = 9, .mapLength = 1, .mapBits = 40, .depth = 8, .body = "abcde\x01"},
       "Syntax error in targa file: unsupported colormap entry size"},
      {"colour map cut",
       {.type = 1, .mapLength = 16, .mapBits = 24, .depth = 8, .body = "abc"},
       "Couldn't read colormapped file"},
      {"indices missing",
       {.type = 1, .mapLength = 1, .mapBits = 24, .width = 4, .height = 2, .depth = 8, .body = "abc\x00"s},
       "Couldn't read colormapped file"},
      {"run-length indices cut",
       {.type = 9, .mapLength = 1, .mapBits = 24, .width = 4, .depth = 8, .body = "abc\x03"},
       "Couldn't read colormapped file"},
  };
  for (const auto& c : cases) {
    std::string path = dir.write("bad.tga", c.tga.make());
    // A new image for each case keeps anything left by one refusal out of the next.
    image picture;
    EXPECT_EQ(errorOf([&] { picture.readTGA(path.c_str()); }), failText(c.message, path)) << c.what;
  }
  // Ten bytes are fewer than the 18 of the header, so no field of it may be relied on.
  std::string shortHeader = dir.write("short.tga", std::string(10, '\0'));
  image picture;
  EXPECT_EQ(errorOf([&] { picture.readTGA(shortHeader.c_str()); }),
            failText("Syntax error in targa file: couldn't read header", shortHeader));
  std::string missing = dir.file("missing.tga");
  EXPECT_EQ(errorOf([&] { picture.readTGA(missing.c_str()); }),
            failText("Couldn't open targa file", missing, "No such file or directory"));
}

TEST_F(Tga, IndicesOutsideTheColourMapAreRefused) {
  // The map covers indices 16 to 31, and these are 15, 32 and 255. Index 15 matters because the
  // stored map has room below its first entry, so a check against the map's size alone would let
  // it through.
  for (const char* index : {"\x0F", "\x20", "\xFF"}) {  // below the first entry, one past the last, far past
    std::string path = dir.write("bad.tga", mapped(1, 1, index).make());
    image picture;
    EXPECT_EQ(errorOf([&] { picture.readTGA(path.c_str()); }),
              failText("Syntax error in targa file: colormap index outside the colormap", path))
        << int(static_cast<unsigned char>(*index));
    // This overwrites the file tested just above, so that check has to come first. 0x82 is a run
    // of three, which takes the bad index through the run-length path as well.
    std::string rle = dir.write("bad.tga", mapped(9, 3, std::string("\x82") + index).make());
    EXPECT_EQ(errorOf([&] { picture.readTGA(rle.c_str()); }),
              failText("Syntax error in targa file: colormap index outside the colormap", rle));
  }
}

TEST_F(Tga, WriterRefusals) {
  image picture(2, 2);
  // The pixels are still ordinary 32-bit ones; the kind alone makes the writer refuse.
  picture.kind = 1;
  std::string out = dir.file("out.tga");
  EXPECT_EQ(errorOf([&] { picture.writeTGA(out.c_str()); }),
            writeFailText(out + " is a colormapped file\nWriteTGATgaFile can't write it as a type-2 file\n", out));
  // With kind still 1 the writer would report the colour map again and not the missing directory.
  picture.kind = 2;
  std::string nowhere = dir.file("no/such/dir/out.tga");
  EXPECT_EQ(errorOf([&] { picture.writeTGA(nowhere.c_str()); }),
            writeFailText("Couldn't create file", nowhere, "No such file or directory"));
  // An image may be this wide in memory, but the header stores each side in 16 bits, where 65536
  // would wrap to 0.
  image wide(65536, 1);
  EXPECT_EQ(errorOf([&] { wide.writeTGA(out.c_str()); }),
            writeFailText("Images larger than 65535 pixels a side can't be written as targa files", out));
}

}  // namespace
