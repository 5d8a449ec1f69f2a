#pragma once

#include <cstddef>
#include <string>

#include "platform/VideoEncoder.h"

// The video module's side of platform::VideoEncoder. The encoder over FFmpeg lives in a
// module of its own (linux/video/), loaded the first time a video is written, so that a
// run that writes none never loads FFmpeg's hundred or so libraries. The module hands out
// encoders through one C function; each step has the meaning given in VideoEncoder.h.

namespace platform::detail {

class VideoEncoding {
 public:
  virtual ~VideoEncoding() = default;
  // Writes into `path` (the temporary the finished file is renamed from); messages name
  // the file as `shownName`.
  virtual bool createFile(const std::string& path, const std::string& shownName, VideoKind kind) = 0;
  virtual bool createStream(int width, int height, int framesPerSecond, const std::string& streamName) = 0;
  virtual bool createCompressor() = 0;
  virtual bool setFormat(int bitsPerPixel, bool bottomUp) = 0;
  virtual bool writeFrame(const void* pixels, std::size_t size) = 0;
  virtual bool close() = 0;
  virtual bool isOpen() const = 0;
  virtual int frameWidth() const = 0;
  virtual int frameHeight() const = 0;
  virtual std::size_t pictureSize() const = 0;
  virtual std::string encoderName() const = 0;
  virtual const std::string& reason() const = 0;
};

// The module's one entry point: a new encoder, owned by the caller.
using MakeVideoEncoding = VideoEncoding* (*)();
inline constexpr const char* videoModuleName = "video.so";
inline constexpr const char* makeVideoEncodingSymbol = "scenolux_make_video_encoding";

}  // namespace platform::detail
