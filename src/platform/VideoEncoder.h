#pragma once

#include <cstddef>
#include <memory>
#include <string>

// Writing a video file, one picture after another, through the installed video codecs.
//
// The steps follow the order in which a video file comes to be: createFile, createStream,
// createCompressor, setFormat, then writeFrame for every picture, then close. Each step
// returns false when it fails and leaves the codec library's reason in reason() (and in
// the platform's last error, platform/LastError.h); the caller decides what to report.
// The video is written beside its name (platform/AtomicFile.h) and takes the name only
// when close succeeds: until then, and after any failure, a file of that name stays as
// it was. close (or destruction) still releases everything.
//
// Frame sizes: the MPEG-4 encoders (version 2 in AVI, Part 2 in MP4) store pictures of
// any size, odd ones included, as they are. H.264 in 4:2:0 colour, whose colour samples
// cover 2 x 2 pixels, refuses odd widths and heights: there a picture with an odd side
// is stored one pixel wider or taller, the added column or row repeating the picture's
// last one, so that no recorded pixel is lost. frameWidth() and frameHeight() give the
// stored size.

namespace platform {

enum class VideoKind {
  avi,  // AVI, one MPEG-4 version 2 stream (FourCC "MP42")
  mp4,  // MP4, H.264 in 4:2:0 when an H.264 encoder is installed, else MPEG-4 Part 2
};

class VideoEncoder {
 public:
  VideoEncoder();
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Starts the file: a temporary beside fileName, which close() puts in its place.
  bool createFile(const std::string& fileName, VideoKind kind);
  // The video stream: pictures of width x height pixels at framesPerSecond, named streamName.
  bool createStream(int width, int height, int framesPerSecond, const std::string& streamName);
  // The encoder the kind of file calls for, with its own defaults for key frames; pictures
  // are kept at a fixed high quality rather than squeezed into a small data rate.
  bool createCompressor();
  // The layout of the pictures writeFrame gets: 32 bits per pixel (blue, green, red,
  // unused), the bottom row first when bottomUp. Other depths are refused (the colour
  // converter gets the last column of odd-width 24- and 16-bit pictures wrong). Writes
  // the file's header.
  bool setFormat(int bitsPerPixel, bool bottomUp);
  // Encodes one picture (size: the bytes available at pixels) as the next frame.
  bool writeFrame(const void* pixels, std::size_t size);
  // Encodes what the encoder still holds, writes the file's index and closes it. False
  // when any of that failed (the file is then incomplete). Nothing to do when not open.
  bool close();

  bool isOpen() const;
  int frameWidth() const;
  int frameHeight() const;
  // The bytes one picture of the format set takes.
  std::size_t pictureSize() const;
  // The encoder in use ("msmpeg4v2", "libx264", "mpeg4"), once createCompressor succeeded.
  std::string encoderName() const;
  const std::string& reason() const;

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace platform
