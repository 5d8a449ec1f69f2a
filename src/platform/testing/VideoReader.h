#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reading a video file back, for checking what was recorded: what its header says and
// every frame decoded to pictures. Test builds only (scenolux_platform_testing).

namespace platform {

struct VideoFileInfo {
  std::string container;        // "avi", "mov,mp4,m4a,3gp,3g2,mj2", ...
  int streams = 0;              // streams of any kind
  int videoStreams = 0;
  std::string codec;            // decoder of the first video stream: "msmpeg4v2", "h264", ...
  std::uint32_t fourCC = 0;     // its four-character code, first character in the lowest byte
  int width = 0;
  int height = 0;
  int rateNumerator = 0;        // frames per second as a fraction
  int rateDenominator = 1;
  std::int64_t frameCount = 0;  // as the file's header or index gives it
  std::string streamName;       // the stream's title, when it has one
};

class VideoReader {
 public:
  VideoReader();
  ~VideoReader();
  VideoReader(const VideoReader&) = delete;
  VideoReader& operator=(const VideoReader&) = delete;

  // Opens the file and reads its header; false (with reason()) when it is not a video.
  bool open(const std::string& fileName);
  const VideoFileInfo& info() const;
  // Decodes the next frame of the first video stream into width x height pixels of 4
  // bytes (blue, green, red, 255), top row first. False after the last frame or on an
  // error (reason() then says which).
  bool nextFrame(std::vector<std::uint8_t>& pixels);
  const std::string& reason() const;

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace platform
