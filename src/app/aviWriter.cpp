#include "app/aviWriter.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "diagnostics/Diagnostics.h"
#include "toolkit/Bitmap.h"

namespace {

const char* kindName(platform::VideoKind kind) { return kind == platform::VideoKind::avi ? "avi" : "mp4"; }

}  // namespace

aviWriter::aviWriter() = default;

aviWriter::~aviWriter() {
  // The encoder thread finishes its frames before the file is dropped under it.
  encoder.reset();
  video.reset();
}

void aviWriter::fail(const char* format, ...) {
  char message[256];
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  // The frames handed to the encoder thread came before this failure: they are written
  // first, and a frame among them that could not be written is the failure to report.
  if (encoder) {
    encoder->finish();
    int failed = encoder->failedFrame();
    encoder.reset();
    if (failed >= 0) {
      frameIndex = failed;
      std::snprintf(message, sizeof message, "Couldn't write frame %d to %s file\n", failed, kindName(kind));
    }
  }
  if (video && !video->reason().empty()) {
    std::printf("%s\n", video->reason().c_str());
    showLastErrorInfo();
  }
  video.reset();  // nothing of the recording is kept
  fatalError("%s", message);
}

void aviWriter::openVideo(const char* name, Bitmap& bitmap, int framesPerSecond) {
  platform::BitmapInfoHeader header;
  bitmap.getDIBHeader(header);
  open(name, header.width, header.height, header.bitCount, framesPerSecond, platform::VideoKind::avi);
}

void aviWriter::openVideo(const char* name, int width, int height, int framesPerSecond, platform::VideoKind as) {
  open(name, width, height, 32, framesPerSecond, as);
}

void aviWriter::open(const char* name, int width, int height, int bitsPerPixel, int framesPerSecond,
                     platform::VideoKind as) {
  if (isOpen()) closeVideo();
  encoder.reset();
  kind = as;
  fileName = name ? name : "";
  video = std::make_unique<platform::VideoEncoder>();
  const char* type = kindName(kind);
  if (!video->createFile(fileName, kind)) fail("Unable to create the %s file\n", type);
  if (!video->createStream(width, height, framesPerSecond, "Video")) fail("Unable to create stream\n");
  if (!video->createCompressor()) fail("Unable to create compressed stream\n");
  if (!video->setFormat(bitsPerPixel, true)) fail("Unable to set %s format\n", type);
  // A 32-bit picture is exactly width x height x 4 bytes; other depths pad their rows.
  std::size_t size = video->pictureSize();
  if (encodeAlongside) {
    platform::VideoEncoder* out = video.get();
    encoder = std::make_unique<encoderThread>(size, encoderThread::buffersFor(size),
                                              [out](const std::uint8_t* pixels, std::size_t bytes) {
                                                return out->writeFrame(pixels, bytes);
                                              });
  } else {
    frameBuffer.assign(size, 0);
  }
  frameIndex = 0;
}

std::uint8_t* aviWriter::nextBuffer() {
  if (!isOpen()) fail("Couldn't write frame %d to %s file\n", frameIndex, kindName(kind));
  if (!encoder) return frameBuffer.data();
  std::uint8_t* buffer = encoder->nextBuffer();
  if (!buffer) fail("Couldn't write frame %d to %s file\n", frameIndex, kindName(kind));
  return buffer;
}

void aviWriter::queueBuffer() {
  if (encoder) {
    encoder->queue();
  } else if (!video->writeFrame(frameBuffer.data(), frameBuffer.size())) {
    fail("Couldn't write frame %d to %s file\n", frameIndex, kindName(kind));
  }
  ++frameIndex;
}

void aviWriter::addFrame(Bitmap& bitmap) {
  // The bitmap's pixels, bottom row first, in the format its header gives.
  std::uint8_t* buffer = nextBuffer();
  if (!bitmap.getDIBits(buffer, video->pictureSize()))
    fail("Couldn't write frame %d to %s file\n", frameIndex, kindName(kind));
  queueBuffer();
}

void aviWriter::addPicture(const void* pixels, std::size_t size) {
  if (!encoder) {
    if (!isOpen() || !video->writeFrame(pixels, size))
      fail("Couldn't write frame %d to %s file\n", frameIndex, kindName(kind));
    ++frameIndex;
    return;
  }
  std::uint8_t* buffer = nextBuffer();
  std::size_t wanted = video->pictureSize();
  if (!pixels || size < wanted) {
    // The encoder says what is wrong with the picture, on this thread once its own has
    // written what it was given (a failure there comes first).
    encoder->finish();
    if (encoder->failedFrame() < 0) video->writeFrame(pixels, size);
    fail("Couldn't write frame %d to %s file\n", frameIndex, kindName(kind));
  }
  std::memcpy(buffer, pixels, wanted);
  queueBuffer();
}

void aviWriter::closeVideo() {
  if (!isOpen()) return;
  if (encoder) {
    encoder->finish();
    if (encoder->failedFrame() >= 0) fail("Couldn't write frame %d to %s file\n", frameIndex, kindName(kind));
    encoder.reset();
  }
  if (!video->close()) fail("Couldn't finish the %s file\n", kindName(kind));
  frameBuffer.clear();
  frameBuffer.shrink_to_fit();
}
