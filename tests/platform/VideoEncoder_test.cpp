// Videos written through the encoder and read back through the reader: what the file's
// header says, and what every decoded frame shows.
#include "platform/VideoEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/LastError.h"
#include "platform/testing/VideoReader.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Channels run from 0 to 255 but are held as int, so near can subtract them without wrapping.
struct rgb {
  int red, green, blue;
};

// Frame k of a test recording: the top half red, the bottom half blue, and a square in
// the left half whose grey brightens from frame to frame.
rgb colourAt(int x, int y, int width, int height, int k) {
  // At 160 x 120 the square covers x 20 to 59 and y 15 to 44, so the point (w / 4, h / 4) = (40,
  // 30) lies well inside it.
  if (x >= width / 8 && x < width / 2 - width / 8 && y >= height / 8 && y < height / 2 - height / 8) {
    // Frames 0 to 5 give 20 to 220. A seventh frame would reach 260, which no longer fits the byte
    // that picture stores it in.
    int grey = 20 + 40 * k;
    return {grey, grey, grey};
  }
  return y < height / 2 ? rgb{210, 40, 40} : rgb{30, 60, 200};
}

// The picture in the layout setFormat describes: 4 bytes a pixel, blue first.
std::vector<std::uint8_t> picture(int width, int height, bool bottomUp, int k) {
  // The fourth byte of each pixel stays 0. Widening before multiplying keeps the size computation
  // out of int.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    // Bottom-up pictures start in memory with their lowest row: at height 120, row y = 0 goes to
    // memory row 119.
    std::uint8_t* row = bytes.data() + static_cast<std::size_t>(width) * 4 * (bottomUp ? height - 1 - y : y);
    for (int x = 0; x < width; ++x) {
      rgb c = colourAt(x, y, width, height, k);
      row[x * 4] = static_cast<std::uint8_t>(c.blue);
      row[x * 4 + 1] = static_cast<std::uint8_t>(c.green);
      row[x * 4 + 2] = static_cast<std::uint8_t>(c.red);
    }
  }
  return bytes;
}

// The decoded pixel (top row first, 4 bytes blue first) is within tolerance of the colour.
::testing::AssertionResult near(const std::vector<std::uint8_t>& pixels, int width, int x, int y, rgb expected,
                                int tolerance) {
  // The width must be that of the decoded picture, not of the one recorded: a 161-pixel picture
  // stored 162 wide would otherwise be read one pixel further off with every row.
  const std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  // Memory holds blue, green, red; swapping here lets both arrays run red, green, blue.
  int got[3] = {p[2], p[1], p[0]};
  int want[3] = {expected.red, expected.green, expected.blue};
  for (int i = 0; i < 3; ++i)
    if (std::abs(got[i] - want[i]) > tolerance)
      return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got[0] << " " << got[1] << " "
                                           << got[2] << ", not " << want[0] << " " << want[1] << " " << want[2];
  return ::testing::AssertionSuccess();
}

// Puts the first character in the lowest byte, so 'M', 'P', '4', '2' becomes 0x3234504D. The
// characters must be plain ASCII, since a negative char would set the higher bytes too.
constexpr std::uint32_t fourCC(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 | static_cast<std::uint32_t>(c) << 16 |
         static_cast<std::uint32_t>(d) << 24;
}

// One parameter set of the round trip: the first fields drive the encoder, the later ones are what
// the encoder and the reader must report.
struct recording {
  VideoKind kind;
  int width, height, rate;
  bool bottomUp;
  // What is read back.
  const char* codec;
  // Equal to width and height except for odd H.264 pictures, where each odd side grows by one: 161
  // x 97 is stored as 162 x 98.
  int storedWidth, storedHeight;
};

class VideoRoundTrip : public ::testing::TestWithParam<recording> {};

// Records six known frames, then opens the file with an independent reader object and compares
// header and pixels. The parameter's stored size, not its recorded size, governs everything on the
// reading side.
TEST_P(VideoRoundTrip, EveryFrameComesBackTheRightWayUpAtItsRate) {
  const recording r = GetParam();
  testsupport::TempDir dir;
  std::string name = dir.file(r.kind == VideoKind::avi ? "clip.avi" : "clip.mp4");
  constexpr int frames = 6;
  {
    // The steps build on each other in this order: file, stream, compressor, format, frames,
    // close. Each is asserted, so the test stops at the first failure and prints its reason. The
    // block ends the encoder's life before the reader opens the file.
    VideoEncoder video;
    ASSERT_TRUE(video.createFile(name, r.kind)) << video.reason();
    ASSERT_TRUE(video.createStream(r.width, r.height, r.rate, "Video")) << video.reason();
    ASSERT_TRUE(video.createCompressor()) << video.reason();
    ASSERT_TRUE(video.setFormat(32, r.bottomUp)) << video.reason();
    // The stored size is already known here, before the first frame is written.
    EXPECT_EQ(video.frameWidth(), r.storedWidth);
    EXPECT_EQ(video.frameHeight(), r.storedHeight);
    for (int k = 0; k < frames; ++k) {
      std::vector<std::uint8_t> pixels = picture(r.width, r.height, r.bottomUp, k);
      // The caller hands over the picture at its own size: 161 x 97 takes 62468 bytes, although
      // the decoded 162 x 98 frame holds 63504.
      ASSERT_EQ(pixels.size(), video.pictureSize());
      ASSERT_TRUE(video.writeFrame(pixels.data(), pixels.size())) << video.reason();
    }
    ASSERT_TRUE(video.close()) << video.reason();
    EXPECT_FALSE(video.isOpen());
  }

  VideoReader reader;
  ASSERT_TRUE(reader.open(name)) << reader.reason();
  const VideoFileInfo& info = reader.info();
  EXPECT_EQ(info.streams, 1);
  EXPECT_EQ(info.videoStreams, 1);
  EXPECT_EQ(info.codec, r.codec);
  EXPECT_EQ(info.width, r.storedWidth);
  EXPECT_EQ(info.height, r.storedHeight);
  EXPECT_EQ(info.rateNumerator, r.rate);
  EXPECT_EQ(info.rateDenominator, 1);
  EXPECT_EQ(info.frameCount, frames);
  if (r.kind == VideoKind::avi) {
    EXPECT_EQ(info.container, "avi");
    EXPECT_EQ(info.fourCC, fourCC('M', 'P', '4', '2'));
    EXPECT_EQ(info.streamName, "Video");
  } else {
    // Searching within the text also accepts a reader that lists several container names.
    EXPECT_NE(info.container.find("mp4"), std::string::npos) << info.container;
  }

  std::vector<std::uint8_t> decoded;
  int k = 0;
  // Away from edges, where the codecs blur colours across the 8 x 8 blocks.
  const int w = r.width, h = r.height;
  // k both counts the decoded frames and picks the expected grey, so frames have to come back in
  // the order they were written.
  for (; reader.nextFrame(decoded); ++k) {
    ASSERT_EQ(decoded.size(), static_cast<std::size_t>(r.storedWidth) * r.storedHeight * 4);
    SCOPED_TRACE("frame " + std::to_string(k));
    // Wide enough for lossy coding, yet well under the step of 40 between frames, so a repeated or
    // swapped frame still fails.
    constexpr int tolerance = 14;
    // The first point tests the changing square, the next the red half and the third the blue
    // half. A picture upside down would show blue where red is expected.
    EXPECT_TRUE(near(decoded, r.storedWidth, w / 4, h / 4, colourAt(w / 4, h / 4, w, h, k), tolerance));
    EXPECT_TRUE(near(decoded, r.storedWidth, 3 * w / 4, h / 4, colourAt(3 * w / 4, h / 4, w, h, k), tolerance));
    EXPECT_TRUE(near(decoded, r.storedWidth, w / 2, 3 * h / 4, colourAt(w / 2, 3 * h / 4, w, h, k), tolerance));
    // The last column and the last row of the recorded picture, where a cut or wrongly padded edge
    // would show.
    EXPECT_TRUE(near(decoded, r.storedWidth, w - 1, 3 * h / 4, {30, 60, 200}, tolerance));
    EXPECT_TRUE(near(decoded, r.storedWidth, w / 2, h - 1, {30, 60, 200}, tolerance));
    // The column and row added to an odd picture repeat the picture's last ones.
    if (r.storedWidth > w) {
      // Columns count from 0, so for a width of 161 the added one is column 161.
      EXPECT_TRUE(near(decoded, r.storedWidth, w, 3 * h / 4, {30, 60, 200}, tolerance));
    }
    if (r.storedHeight > h) {
      EXPECT_TRUE(near(decoded, r.storedWidth, w / 2, h, {30, 60, 200}, tolerance));
    }
  }
  // nextFrame ends the loop on failure as well as at the end of the file; the count tells the two
  // apart, and the reader's reason is printed when frames are lacking.
  EXPECT_EQ(k, frames) << reader.reason();
}

// The sizes cover even and odd pictures in both containers, and one AVI is recorded top row first
// to exercise the other row order.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VideoRoundTrip,
    ::testing::Values(recording{VideoKind::avi, 160, 120, 10, true, "msmpeg4v2", 160, 120},
                      recording{VideoKind::avi, 161, 97, 30, true, "msmpeg4v2", 161, 97},
                      recording{VideoKind::avi, 96, 64, 24, false, "msmpeg4v2", 96, 64},
                      recording{VideoKind::mp4, 160, 120, 10, true, "h264", 160, 120},
                      recording{VideoKind::mp4, 161, 97, 25, true, "h264", 162, 98}),
    [](const ::testing::TestParamInfo<recording>& info) {
      // Test names must be unique and may hold only letters, digits and underscores, which gives
      // names such as avi_160x120_bottomUp and avi_96x64.
      const recording& r = info.param;
      return std::string(r.kind == VideoKind::avi ? "avi" : "mp4") + "_" + std::to_string(r.width) + "x" +
             std::to_string(r.height) + (r.bottomUp ? "_bottomUp" : "");
    });

// Flat patches of the primaries, their mixes, greys and a skin tone come back as the
// colours they were: the colour conversion's matrix and the sharing of colour samples.
TEST(VideoEncoder, FlatColoursKeepTheirLevels) {
  const rgb colours[] = {{255, 255, 255}, {0, 0, 0},     {255, 0, 0},   {0, 255, 0},    {0, 0, 255},
                         {255, 255, 0},   {0, 255, 255}, {255, 0, 255}, {128, 128, 128}, {224, 172, 140}};
  // Five by two patches make a 160 x 64 picture. With 32-pixel patches the borders fall on the
  // edges of the codec's 8 x 8 blocks, so no block mixes two colours.
  constexpr int patch = 32, across = 5, width = patch * across, height = patch * 2;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The pixel (70, 40) lies in patch row 1 and column 2, which selects colours[7], the
      // magenta.
      const rgb& c = colours[(y / patch) * across + x / patch];
      std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      p[0] = static_cast<std::uint8_t>(c.blue);
      p[1] = static_cast<std::uint8_t>(c.green);
      p[2] = static_cast<std::uint8_t>(c.red);
    }
  testsupport::TempDir dir;
  std::string name = dir.file("patches.avi");
  {
    VideoEncoder video;
    ASSERT_TRUE(video.createFile(name, VideoKind::avi)) << video.reason();
    ASSERT_TRUE(video.createStream(width, height, 10, "Video")) << video.reason();
    ASSERT_TRUE(video.createCompressor()) << video.reason();
    ASSERT_TRUE(video.setFormat(32, false)) << video.reason();
    ASSERT_TRUE(video.writeFrame(pixels.data(), pixels.size())) << video.reason();
    ASSERT_TRUE(video.close()) << video.reason();
  }
  VideoReader reader;
  ASSERT_TRUE(reader.open(name)) << reader.reason();
  std::vector<std::uint8_t> decoded;
  ASSERT_TRUE(reader.nextFrame(decoded)) << reader.reason();
  for (int i = 0; i < 10; ++i) {
    // Samples the middle of each patch, away from its neighbours: patch 7 is read at (80, 48).
    int x = (i % across) * patch + patch / 2, y = (i / across) * patch + patch / 2;
    EXPECT_TRUE(near(decoded, width, x, y, colours[i], 5)) << "patch " << i;
  }
}

TEST(VideoEncoder, FailuresSayWhy) {
  testsupport::TempDir dir;
  {
    VideoEncoder video;
    // The directory is never made, so the file cannot be created and the system's own error text
    // ends up in the reason.
    std::string name = dir.file("missing/clip.avi");
    EXPECT_FALSE(video.createFile(name, VideoKind::avi));
    EXPECT_EQ(video.reason(), "Couldn't create '" + name + "': No such file or directory");
    // The failure is recorded in the program-wide last error too, with the same words.
    EXPECT_EQ(lastErrorText(), video.reason());
  }
  {
    VideoEncoder video;
    ASSERT_TRUE(video.createFile(dir.file("empty.avi"), VideoKind::avi));
    EXPECT_FALSE(video.createStream(0, 10, 30, "Video"));
    EXPECT_EQ(video.reason(), "A video picture cannot be 0 x 10 pixels");
    // The size is valid this time, so it cannot be the cause of the refusal; the rate of 0 is.
    EXPECT_FALSE(video.createStream(10, 10, 0, "Video"));
  }
  {
    VideoEncoder video;
    ASSERT_TRUE(video.createFile(dir.file("short.avi"), VideoKind::avi));
    ASSERT_TRUE(video.createStream(16, 16, 10, "Video"));
    ASSERT_TRUE(video.createCompressor());
    EXPECT_FALSE(video.setFormat(24, true));
    EXPECT_EQ(video.reason(), "Pictures of 24 bits per pixel cannot be recorded");
    // A refused format leaves the encoder usable: the same object accepts 32 bits straight
    // afterwards.
    ASSERT_TRUE(video.setFormat(32, true));
    // One byte short of the 16 x 16 x 4 = 1024 that a frame needs.
    std::vector<std::uint8_t> pixels(16 * 16 * 4 - 1);
    EXPECT_FALSE(video.writeFrame(pixels.data(), pixels.size()));
    EXPECT_EQ(video.reason(), "The picture holds 1023 bytes, not 1024");
    // The missing byte makes the same buffer acceptable, which shows that the refused frame did
    // not spoil the recording.
    pixels.push_back(0);
    EXPECT_TRUE(video.writeFrame(pixels.data(), pixels.size())) << video.reason();
    EXPECT_TRUE(video.close()) << video.reason();
  }
}

}  // namespace
