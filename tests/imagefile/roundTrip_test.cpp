// Pictures written in every format read back the same; PNG and JPEG files hold the
// picture top row first like every other program expects.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

// jpeglib.h uses FILE and size_t without including their headers.
#include <jpeglib.h>

#include "imageFixtures.h"
#include "platform/AtomicFile.h"

using fixtures::bytes;
using fixtures::errorOf;
using fixtures::failText;
using fixtures::pixelBytes;
using fixtures::tgaFile;
using fixtures::writeFailText;
using Pixels = std::vector<unsigned char>;

namespace {

// A smooth picture (JPEG keeps it closely) whose alpha differs from pixel to pixel.
image gradient(int width, int height) {
  image picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.setPixel(x, y, static_cast<std::uint32_t>((x * 8 + y) << 24 | 0x80 << 16 | (y * 16) << 8 | x * 12));
  return picture;
}

struct format {
  const char* extension;
  bool keepsAlpha;
  int tolerance;
};

class RoundTrip : public ::testing::TestWithParam<format> {};

TEST_P(RoundTrip, ReadsBackWhatWasWritten) {
  const format& f = GetParam();
  testsupport::TempDir dir;
  image written = gradient(16, 8);
  std::string path = dir.file(std::string("picture.") + f.extension);
  ASSERT_EQ(written.write(path.c_str()), 1);
  image back;
  ASSERT_EQ(back.read(path.c_str()), 1);
  EXPECT_EQ(back.width, 16);
  EXPECT_EQ(back.height, 8);
  EXPECT_EQ(back.bytesPerPixel, 4);
  EXPECT_EQ(back.kind, 2);
  int worst = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      std::uint32_t a = written.getPixel(x, y), b = back.getPixel(x, y);
      for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
      EXPECT_EQ(b >> 24, f.keepsAlpha ? a >> 24 : 255u) << x << "," << y;
    }
  EXPECT_LE(worst, f.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         ::testing::Values(format{"bmp", false, 0}, format{"tga", true, 0}, format{"png", true, 0},
                                           format{"jpg", false, 20}),
                         [](const auto& info) { return std::string(info.param.extension); });

// A picture whose bottom half (rows 0 to 7) is black and whose top half is white; the
// halves fill whole 8 x 8 blocks so JPEG keeps them exactly.
image blackBottomWhiteTop() {
  image picture(8, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) picture.setPixel(x, y, y < 8 ? 0xFF000000 : 0xFFFFFFFF);
  return picture;
}

TEST(PngAndJpeg, TheTopRowComesFirstInTheFile) {
  testsupport::TempDir dir;
  image picture = blackBottomWhiteTop();

  std::string pngPath = dir.file("o.png");
  picture.write(pngPath.c_str());
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, pngPath.c_str()));
  png.format = PNG_FORMAT_GRAY;
  unsigned char grey[8 * 16];
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, grey, 8, nullptr));
  EXPECT_EQ(grey[0], 255);  // first row in the file: the top
  EXPECT_EQ(grey[8 * 15], 0);

  std::string jpegPath = dir.file("o.jpg");
  picture.write(jpegPath.c_str());
  std::FILE* file = std::fopen(jpegPath.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&info);
  unsigned char row[8];
  JSAMPROW rows[1] = {row};
  jpeg_read_scanlines(&info, rows, 1);
  EXPECT_GT(row[0], 240);
  jpeg_abort_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);

  // And reading turns them back over.
  for (const std::string& path : {pngPath, jpegPath}) {
    image back;
    back.read(path.c_str());
    EXPECT_LT(back.getPixel(0, 0) & 0xFF, 16u) << path;
    EXPECT_GT(back.getPixel(0, 15) & 0xFF, 240u) << path;
  }
}

TEST(NarrowPixels, AreConvertedForEveryWriter) {
  testsupport::TempDir dir;
  // 16 x 16 16-bit 5-5-5 pixels: the left half pure red, the right half pure blue
  // (halves wide enough for JPEG to keep their colours).
  bytes data;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) data.u16(x < 8 ? 0x7C00 : 0x001F);
  image picture;
  picture.readTGA(dir.write("p.tga", tgaFile{.width = 16, .height = 16, .depth = 16, .body = data}.make()).c_str());
  ASSERT_EQ(picture.bytesPerPixel, 2);
  for (const char* name : {"n.bmp", "n.tga", "n.png", "n.jpg"}) {
    std::string path = dir.file(name);
    ASSERT_EQ(picture.write(path.c_str()), 1) << name;
    image back;
    back.read(path.c_str());
    std::uint32_t red = back.getPixel(0, 0), blue = back.getPixel(15, 15);
    EXPECT_GT(red >> 16 & 0xFF, 200u) << name;
    EXPECT_LT(red & 0xFF, 60u) << name;
    EXPECT_GT(blue & 0xFF, 200u) << name;
    EXPECT_LT(blue >> 16 & 0xFF, 60u) << name;
  }
}

// A PNG file whose header chunk claims a size its few bytes of image data cannot fill.
std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  auto chunk = [](const std::string& type, const std::string& data) {
    std::string body = type + data;
    std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
    auto be32 = [](std::uint32_t v) {
      return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                         static_cast<char>(v)};
    };
    return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc);
  };
  std::string ihdr{static_cast<char>(width >> 24),
                   static_cast<char>(width >> 16),
                   static_cast<char>(width >> 8),
                   static_cast<char>(width),
                   static_cast<char>(height >> 24),
                   static_cast<char>(height >> 16),
                   static_cast<char>(height >> 8),
                   static_cast<char>(height),
                   8,
                   0,
                   0,
                   0,
                   0};
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) +
         chunk("IDAT", std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", "");
}

// A JPEG file (written by the writer) whose frame header is made to claim another size.
std::string jpegClaiming(const std::string& jpeg, std::uint16_t width, std::uint16_t height) {
  std::string out = jpeg;
  std::size_t frame = out.find("\xFF\xC0");
  if (frame == std::string::npos) return out;
  out[frame + 5] = static_cast<char>(height >> 8);
  out[frame + 6] = static_cast<char>(height);
  out[frame + 7] = static_cast<char>(width >> 8);
  out[frame + 8] = static_cast<char>(width);
  return out;
}

TEST(PngAndJpeg, RefusedFilesReportWhy) {
  testsupport::TempDir dir;
  std::string good = dir.file("good.png");
  gradient(16, 8).write(good.c_str());
  std::string goodJpeg = dir.file("good.jpg");
  gradient(16, 8).write(goodJpeg.c_str());

  struct {
    const char* name;
    std::string contents;
    const char* start;
  } cases[] = {
      {"junk.png", "not a picture at all", "Syntax error in PNG file: "},
      {"cut.png", testsupport::readFile(good).substr(0, 60), "Syntax error in PNG file: "},
      {"huge.png", pngHeaderOnly(20000, 20000), "Premature end of file reached\n"},
      {"wide.png", pngHeaderOnly(70000, 1), "PNG pictures larger than 65535 pixels a side or 2 GB not supported\n"},
      {"junk.jpg", "not a picture at all", "Syntax error in JPEG file: "},
      {"empty.jpeg", "", "Syntax error in JPEG file: "},
      // A few hundred bytes cannot code 400 million pixels: refused before anything is allocated.
      {"huge.jpg", jpegClaiming(testsupport::readFile(goodJpeg), 20000, 20000), "Premature end of file reached\n"},
      {"vast.jpg", jpegClaiming(testsupport::readFile(goodJpeg), 40000, 40000),
       "JPEG pictures larger than 65535 pixels a side or 2 GB not supported\n"},
  };
  for (const auto& c : cases) {
    std::string path = dir.write(c.name, c.contents);
    image picture;
    std::string printed = errorOf([&] { picture.read(path.c_str()); });
    EXPECT_EQ(printed.rfind(c.start, 0), 0u) << c.name << ": " << printed;
    EXPECT_NE(printed.find("While trying to read file '" + path + "'"), std::string::npos) << printed;
  }
  image picture;
  EXPECT_EQ(errorOf([&] { picture.read(dir.file("missing.png").c_str()); }),
            failText("Couldn't open PNG file", dir.file("missing.png"), "No such file or directory"));
  EXPECT_EQ(errorOf([&] { picture.read(dir.file("missing.jpg").c_str()); }),
            failText("Couldn't open JPEG file", dir.file("missing.jpg"), "No such file or directory"));
  image some(1, 1);
  for (const char* name : {"no/dir/x.png", "no/dir/x.jpg"})
    EXPECT_EQ(errorOf([&] { some.write(dir.file(name).c_str()); }),
              writeFailText("Couldn't create file", dir.file(name), "No such file or directory"));
}

}  // namespace

namespace {

// A texture larger than OpenGL takes is refused by the size its file claims, in every
// format, before its pixels are decoded; a picture of the largest size is read.
TEST(SideLimit, RefusesPicturesLargerThanTheLimitBeforeDecoding) {
  testsupport::TempDir dir;
  image source = gradient(5, 3);
  for (const char* extension : {".bmp", ".tga", ".png", ".jpg"}) {
    std::string path = dir.file(std::string("wide") + extension);
    ASSERT_EQ(source.write(path.c_str()), 1) << extension;
    image refused;
    refused.sideLimit = 4;
    EXPECT_EQ(errorOf([&] { refused.read(path.c_str()); }),
              failText("Picture of 5 x 3 pixels is larger than the largest texture here, 4 x 4", path))
        << extension;
    EXPECT_EQ(refused.pixels, nullptr) << extension;
    image taken;
    taken.sideLimit = 5;
    ASSERT_EQ(taken.read(path.c_str()), 1) << extension;
    EXPECT_EQ(taken.width, 5);
  }
}

}  // namespace

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

namespace {

// A picture that could not be written whole leaves the file of that name as it was and
// nothing beside it, in every format; the report gives the system's reason. A name that
// is a link to a file elsewhere is replaced, and that file stays as it was.
TEST(PictureFiles, AWriteThatFailsLeavesTheOldFileAndALinkIsReplaced) {
  testsupport::TempDir dir;
  image picture(400, 400);
  std::uint32_t seed = 12345;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x) picture.setPixel(x, y, seed = seed * 1664525u + 1013904223u);  // compresses badly
  for (const char* extension : {".bmp", ".tga", ".png", ".jpg"}) {
    std::string name = dir.write(std::string("old") + extension, "the old picture");
    std::string report;
    {
      testsupport::fileSizeLimit limit(16 * 1024);
      report = errorOf([&] { picture.write(name.c_str()); });
    }
    EXPECT_EQ(report, writeFailText("Couldn't write file", name, "File too large")) << extension;
    EXPECT_EQ(testsupport::readFile(name), "the old picture") << extension;

    std::string victim = dir.write(std::string("victim") + extension, "keep me");
    std::string soft = dir.file(std::string("soft") + extension), hard = dir.file(std::string("hard") + extension);
    std::filesystem::create_symlink(victim, soft);
    std::filesystem::create_hard_link(victim, hard);
    image small = gradient(4, 4);
    ASSERT_EQ(small.write(soft.c_str()), 1);
    ASSERT_EQ(small.write(hard.c_str()), 1);
    EXPECT_EQ(testsupport::readFile(victim), "keep me") << extension;
    EXPECT_FALSE(std::filesystem::is_symlink(soft));
    image back;
    ASSERT_EQ(back.read(hard.c_str()), 1);
    EXPECT_EQ(back.width, 4);
  }
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_FALSE(platform::AtomicFile::isTemporaryName(entry.path().string())) << entry.path();
    ++files;
  }
  EXPECT_EQ(files, 4u * 4u);
}

}  // namespace
