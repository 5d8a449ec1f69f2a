/*
 * Exercises the image object itself, with files serving mostly as a way to get particular pixel
 * layouts or failures. Small pictures are allocated or read from hand-built targa bytes, then
 * probed through getPixel and setPixel and through the raw buffer. Other tests go through read and
 * write, where the file name decides which format code runs. Failures are normally caught by
 * errorOf, which unwinds out of the error, while the closing death test lets the process really
 * exit.
 */
#include "imagefile/image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "imageFixtures.h"

using fixtures::errorOf;
using fixtures::failText;
using fixtures::pixelBytes;
using fixtures::tgaFile;
using fixtures::writeFailText;
using Pixels = std::vector<unsigned char>;

namespace {

TEST(Image, NewImagesAndAllocation) {
  image none;
  EXPECT_EQ(none.pixels, nullptr);
  EXPECT_EQ(none.size, 0);
  EXPECT_EQ(none.colourMap, nullptr);
  EXPECT_STREQ(none.name, "");

  // A side of 0 gives no buffer at all, so code that uses pixels has to cope with null even after
  // a sized construction.
  image empty(0, 3);
  EXPECT_EQ(empty.pixels, nullptr);

  image picture(2, 3);
  EXPECT_EQ(picture.width, 2);
  EXPECT_EQ(picture.height, 3);
  EXPECT_EQ(picture.bytesPerPixel, 4);
  EXPECT_EQ(picture.kind, 2);
  // 2 x 3 pixels of 4 bytes make 24, and the next check shows that the new buffer starts zeroed.
  EXPECT_EQ(picture.size, 24);
  EXPECT_EQ(pixelBytes(picture), Pixels(24, 0));
}

TEST(Image, AllocateDropsAColourMapAndNarrowPixels) {
  testsupport::TempDir dir;
  tgaFile tga{.mapType = 1, .type = 1, .mapLength = 1, .mapBits = 24, .depth = 8};
  // The explicit length 4 keeps the trailing zero byte, which is the pixel's index; a plain
  // literal would end at it. The bytes "abc" are the single map entry.
  tga.body = std::string("abc\0", 4);
  image picture;
  picture.readTGA(dir.write("map.tga", tga.make()).c_str());
  ASSERT_EQ(picture.bytesPerPixel, 3);
  ASSERT_NE(picture.colourMap, nullptr);
  // Reading leaves a mapped picture with kind 2, so another value is set by hand to make the reset
  // in allocate visible.
  picture.kind = 10;
  picture.allocate(4, 1);
  EXPECT_EQ(picture.bytesPerPixel, 4);
  EXPECT_EQ(picture.kind, 2);
  EXPECT_EQ(picture.size, 16);
  EXPECT_EQ(picture.colourMap, nullptr);
  EXPECT_EQ(picture.colourMapSize + picture.colourMapEntrySize + picture.colourMapFirst + picture.colourMapLength, 0);
}

TEST(Image, PixelsAreBlueFirstRowAfterRow) {
  image picture(3, 2);
  picture.setPixel(2, 1, 0x80112233);
  EXPECT_EQ(picture.getPixel(2, 1), 0x80112233u);
  // Pixel (2, 1) is number 2 + 1 * 3 = 5, so it starts at byte 20 and is the last of the 24. Its
  // value 0x80112233 lies there lowest byte first: 33 22 11 80.
  const unsigned char* p = picture.pixels.get() + (2 + 1 * 3) * 4;
  EXPECT_EQ(Pixels(p, p + 4), (Pixels{0x33, 0x22, 0x11, 0x80}));
  EXPECT_EQ(picture.getPixel(1, 1), 0u);
}

TEST(Image, OutsideThePictureNothingIsReadOrWritten) {
  image picture(2, 2);
  // x and y have to be checked separately: (2, 0) would give pixel number 2, which lies inside the
  // buffer but belongs to (0, 1). The last pair would overflow a 32-bit index if the arithmetic
  // came before the check.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {1 << 30, 1 << 30}}) {
    picture.setPixel(x, y, 0xFFFFFFFF);
    EXPECT_EQ(picture.getPixel(x, y), 0u);
  }
  EXPECT_EQ(pixelBytes(picture), Pixels(16, 0));
  image none;
  none.setPixel(0, 0, 1);
  EXPECT_EQ(none.getPixel(0, 0), 0u);
}

TEST(Image, NarrowPixels) {
  testsupport::TempDir dir;
  image picture;
  struct {
    unsigned depth;
    std::string data;
    std::uint32_t first, second;
  } cases[] = {
      {24, "\x01\x02\x03\x04\x05\x06", 0xFF030201, 0xFF060504},
      {16, std::string("\x00\x7C\x1F\x00", 4), 0xFFFF0000, 0xFF0000FF},  // 5-5-5 red, blue
      {8, "\x40\xFF", 0xFF404040, 0xFFFFFFFF},                           // grey
  };
  for (const auto& c : cases) {
    // The same image takes all three files in turn, so each read also has to replace the pixels
    // and pixel width of the one before.
    picture.readTGA(dir.write("p.tga", tgaFile{.width = 2, .depth = c.depth, .body = c.data}.make()).c_str());
    EXPECT_EQ(picture.getPixel(0, 0), c.first) << c.depth;
    EXPECT_EQ(picture.getPixel(1, 0), c.second) << c.depth;
    picture.setPixel(0, 0, 0x00808080);  // alpha is not stored, grey stays grey
    // A 5-bit channel cannot hold 0x80 and its low bits exactly, so the mask compares only the
    // upper four bits of each colour. Alpha is compared whole: it was set to 0 and still reads as
    // 0xFF.
    EXPECT_EQ(picture.getPixel(0, 0) & 0xFFF0F0F0, 0xFF808080 & 0xFFF0F0F0) << c.depth;
    // Storing four bytes into a narrower pixel would spill into this neighbour.
    EXPECT_EQ(picture.getPixel(1, 0), c.second) << c.depth;
  }
}

// Which format a written file is in, from its first bytes.
std::string formatOfFile(const std::string& path) {
  std::string data = testsupport::readFile(path);
  if (data.rfind("BM", 0) == 0) return "bmp";
  if (data.rfind("\x89PNG", 0) == 0) return "png";
  if (data.rfind("\xFF\xD8", 0) == 0) return "jpeg";
  // Targa has no signature at its start, so this test comes last and settles for more than the 18
  // header bytes and an image type of 2.
  if (data.size() > 18 && data[2] == 2) return "tga";
  return "?";
}

// Letter case does not matter and only the part after the last dot counts. A dot in a directory
// name is no extension, as "sub.dir/noext" shows, and a bare "bmp" has none either.
TEST(Image, TheExtensionOfTheFileNameChoosesTheFormat) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.file("sub.dir"));
  struct {
    const char* name;
    const char* format;
  } cases[] = {
      {"pic.bmp", "bmp"},          {"PIC.BMP", "bmp"},         {"sub.dir/./wood.Tga", "tga"},
      {"sub.dir/../x.png", "png"}, {"x.tar.JPG", "jpeg"},      {"x.jpeg", "jpeg"},
      {"pic.bmp.bak", nullptr},    {"sub.dir/noext", nullptr}, {"x.bmpx", nullptr},
      {"x.jp", nullptr},           {"bmp", nullptr},
  };
  for (const auto& c : cases) {
    std::string path = dir.file(c.name);
    image picture(2, 2);
    picture.setPixel(0, 0, 0xFF8040C0);
    // An unknown extension is no error: write returns 0 and creates nothing.
    EXPECT_EQ(picture.write(path.c_str()), c.format ? 1 : 0) << c.name;
    if (!c.format) {
      EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
      picture.read(path.c_str());  // nothing to read, nothing changed
      EXPECT_STREQ(picture.name, "") << c.name;
      EXPECT_EQ(picture.getPixel(0, 0), 0xFF8040C0) << c.name;
      continue;
    }
    EXPECT_EQ(formatOfFile(path), c.format) << c.name;
    image back;
    EXPECT_EQ(back.read(path.c_str()), 1) << c.name;
    EXPECT_EQ(back.width, 2) << c.name;
    EXPECT_STREQ(back.name, path.c_str());
  }
}

// The name and the message both contain printf conversions. Were either used as a format string,
// %s and %n would fetch arguments that were not passed.
TEST(Image, FailPrintsItsTextAsData) {
  image picture;
  std::strcpy(picture.name, "%s%n%d.bmp");
  EXPECT_EQ(errorOf([&] { picture.fail("100% %s broken"); }), failText("100% %s broken", "%s%n%d.bmp"));
}

TEST(Image, NameKeepsAtMost79Characters) {
  testsupport::TempDir dir;
  std::string path = dir.file(std::string(120, 'n') + ".bmp");
  image picture;
  // The cut name no longer contains ".bmp", yet the bitmap reader is the one that reports, so the
  // format is chosen from the full path and not from the stored name.
  EXPECT_EQ(errorOf([&] { picture.read(path.c_str()); }),
            failText("Couldn't open bitmap file", path.substr(0, 79), "No such file or directory"));
  EXPECT_EQ(std::strlen(picture.name), 79u);
}

// Whatever stands under a picture's name that is not a regular file is refused with the
// reason, at once: a pipe nobody writes to must not hold the program, and /dev/zero
// must not be read for ever.
TEST(Image, OnlyRegularFilesAreReadOrWrittenAndARefusalSaysWhy) {
  testsupport::TempDir dir;
  // Opening a pipe normally blocks until its other end is opened, so a regression here would hang
  // the test run instead of failing it.
  testsupport::hangGuard guard(20);
  ASSERT_EQ(mkfifo(dir.file("pipe.bmp").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(dir.file("pipe.png").c_str(), 0644), 0);
  std::filesystem::create_directory(dir.file("folder.tga"));
  std::filesystem::create_symlink("/dev/zero", dir.file("zero.jpg"));
  struct {
    const char* name;
    const char* message;
    const char* reason;
  } reads[] = {
      {"pipe.bmp", "Couldn't open bitmap file", "is not a regular file"},
      {"pipe.png", "Couldn't open PNG file", "is not a regular file"},
      {"folder.tga", "Couldn't open targa file", "is a directory"},
      {"zero.jpg", "Couldn't open JPEG file", "is not a regular file"},
      {"missing.bmp", "Couldn't open bitmap file", "No such file or directory"},
  };
  for (const auto& c : reads) {
    image picture;
    EXPECT_EQ(errorOf([&] { picture.read(dir.file(c.name).c_str()); }), failText(c.message, dir.file(c.name), c.reason))
        << c.name;
  }
  image picture(2, 2);
  for (const char* name : {"pipe.bmp", "pipe.png"})
    EXPECT_EQ(errorOf([&] { picture.write(dir.file(name).c_str()); }),
              writeFailText("Couldn't create file", dir.file(name), "is not a regular file"))
        << name;
  EXPECT_EQ(errorOf([&] { picture.write(dir.file("folder.tga").c_str()); }),
            writeFailText("Couldn't create file", dir.file("folder.tga"), "Is a directory"));
  // The refused write must not have put a regular file in the pipe's place.
  EXPECT_TRUE(std::filesystem::is_fifo(dir.file("pipe.bmp")));
  // A regular file is still emptied and written.
  std::string old = dir.write("old.bmp", std::string(100000, 'x'));
  picture.write(old.c_str());
  image back;
  back.read(old.c_str());
  EXPECT_EQ(back.width, 2);
  EXPECT_LT(std::filesystem::file_size(old), 100000u);
}

// EXPECT_EXIT runs its block in a child process, so the real exit with code 1 does not end the
// test program. The pattern has two line breaks because the message ends in one and fail adds
// another.
TEST(ImageDeathTest, ReadErrorsEndTheProgram) {
  testsupport::TempDir dir;
  std::string path = dir.write("bad.tga", tgaFile{.type = 3}.make());
  image picture;
  // The report goes to standard output; send it where the death test looks.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        picture.read(path.c_str());
      },
      ::testing::ExitedWithCode(1), "Targa file not a type-1, 2, 9, or 10\n\nWhile trying to read file '.*bad.tga'");
}

}  // namespace
