// The writer of recordings with its frames compressed on a thread of their own, against
// the same writer compressing each frame as it is added: the same file, and the same
// report when a frame cannot be written.
#include "app/aviWriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/ErrorCapture.h"
#include "support/TestSupport.h"
#include "videoFrames.h"

namespace {

constexpr int width = 160, height = 120;

// Frame k: a gradient that moves, with noise that keeps the compressed frames large.
std::vector<std::uint8_t> frame(int k) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  std::uint32_t noise = 12345u + static_cast<std::uint32_t>(k);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      p[0] = static_cast<std::uint8_t>(x * 2 + k * 9);
      p[1] = static_cast<std::uint8_t>(y * 2 + (noise >> 28));
      p[2] = static_cast<std::uint8_t>((x + y + k * 5) ^ (noise >> 24));
      p[3] = 0;
    }
  return pixels;
}

// Records `frames` frames into `name`; a short picture stands in for frame shortAt.
void record(aviWriter& writer, const std::string& name, platform::VideoKind kind, int frames, int shortAt = -1) {
  writer.openVideo(name.c_str(), width, height, 10, kind);
  for (int k = 0; k < frames; ++k) {
    std::vector<std::uint8_t> pixels = frame(k);
    writer.addPicture(pixels.data(), k == shortAt ? pixels.size() / 2 : pixels.size());
  }
  writer.closeVideo();
}

TEST(AviWriter, FramesCompressedAlongsideMakeTheSameFileAsFramesCompressedInTurn) {
  testsupport::TempDir dir;
  for (platform::VideoKind kind : {platform::VideoKind::avi, platform::VideoKind::mp4}) {
    std::string files[2];
    for (bool alongside : {false, true}) {
      aviWriter writer;
      writer.encodeAlongside = alongside;
      files[alongside] = dir.file(std::string(alongside ? "alongside" : "inTurn") +
                                  (kind == platform::VideoKind::avi ? ".avi" : ".mp4"));
      record(writer, files[alongside], kind, 25);
      EXPECT_EQ(writer.frameIndex, 25);
      EXPECT_FALSE(writer.isOpen());
    }
    std::string inTurn = testsupport::readFile(files[0]), alongside = testsupport::readFile(files[1]);
    ASSERT_GT(inTurn.size(), 10000u);
    EXPECT_TRUE(inTurn == alongside) << files[0] << " and " << files[1] << " differ";
    apptest::decodedVideo video = apptest::decodeVideo(files[1]);
    ASSERT_TRUE(video.opened) << video.reason;
    EXPECT_EQ(video.frames.size(), 25u);
  }
}

// Each failure reads the same whether the frames were compressed alongside or in turn.
TEST(AviWriter, AFrameThatCannotBeWrittenIsReportedWithItsNumber) {
  struct failureCase {
    const char* what;
    std::string file;
    int shortAt;
    const char* reason;
    const char* frame;   // the number of the frame reported, when the case fixes it
    rlim_t largestFile;  // files may grow no larger (0: as large as they like)
  };
  testsupport::TempDir dir;
  const failureCase cases[] = {
      // The file reaches the largest size allowed after a few frames, as on a full disk.
      {"file size limit", dir.file("limited.avi"), -1, "File too large", nullptr, 64 * 1024},
      {"short picture", dir.file("short.avi"), 7, "The picture holds 38400 bytes, not 76800", "7", 0},
  };
  for (const failureCase& c : cases) {
    std::string message[2], console[2];
    for (bool alongside : {false, true}) {
      aviWriter writer;
      writer.encodeAlongside = alongside;
      std::optional<testsupport::fileSizeLimit> limit;
      if (c.largestFile) limit.emplace(c.largestFile);
      message[alongside] = testsupport::errorOf(
          [&] { record(writer, c.file, platform::VideoKind::avi, 60, c.shortAt); }, &console[alongside]);
      limit.reset();
    }
    // Nothing of the failed recording is left.
    EXPECT_FALSE(std::filesystem::exists(c.file)) << c.what;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.what;
    EXPECT_EQ(message[1], message[0]) << c.what;
    EXPECT_EQ(console[1], console[0]) << c.what;
    // The encoder's reason first, then the message with the frame's number.
    std::string ending = std::string(c.reason) + "\nCouldn't write frame " + (c.frame ? c.frame : "");
    EXPECT_NE(console[1].find(ending), std::string::npos) << c.what << ": " << console[1];
  }
  // A device is not a video file: it is refused before anything is written to it.
  aviWriter writer;
  std::string console;
  EXPECT_TRUE(testsupport::endsInError([&] { record(writer, "/dev/full", platform::VideoKind::avi, 1); }, &console));
  EXPECT_NE(console.find("Couldn't create '/dev/full': is not a regular file\n"
                         "Unable to create the avi file\n"),
            std::string::npos)
      << console;
}

}  // namespace
