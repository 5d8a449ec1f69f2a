#include "app/aviWriter.h"

#include <cstdarg>
#include <cstdio>

#include "diagnostics/Diagnostics.h"
#include "toolkit/Bitmap.h"

namespace {

const char* kindName(platform::VideoKind kind) { return kind == platform::VideoKind::avi ? "avi" : "mp4"; }

}  // namespace

aviWriter::aviWriter() = default;

aviWriter::~aviWriter() {
  if (isOpen()) video->close();
}

void aviWriter::fail(const char* format, ...) {
  char message[256];
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  if (video && !video->reason().empty()) {
    std::printf("%s\n", video->reason().c_str());
    showLastErrorInfo();
  }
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
  kind = as;
  fileName = name ? name : "";
  video = std::make_unique<platform::VideoEncoder>();
  const char* type = kindName(kind);
  if (!video->createFile(fileName, kind)) fail("Unable to create the %s file\n", type);
  if (!video->createStream(width, height, framesPerSecond, "Video")) fail("Unable to create stream\n");
  if (!video->createCompressor()) fail("Unable to create compressed stream\n");
  if (!video->setFormat(bitsPerPixel, true)) fail("Unable to set %s format\n", type);
  // A 32-bit picture is exactly width x height x 4 bytes; other depths pad their rows.
  frameBuffer.assign(video->pictureSize(), 0);
  frameIndex = 0;
}

void aviWriter::addFrame(Bitmap& bitmap) {
  // The bitmap's pixels, bottom row first, in the format its header gives.
  if (!bitmap.getDIBits(frameBuffer.data(), frameBuffer.size()))
    fail("Couldn't write frame %d to %s file\n", frameIndex, kindName(kind));
  addPicture(frameBuffer.data(), frameBuffer.size());
}

void aviWriter::addPicture(const void* pixels, std::size_t size) {
  if (!isOpen() || !video->writeFrame(pixels, size))
    fail("Couldn't write frame %d to %s file\n", frameIndex, kindName(kind));
  ++frameIndex;
}

void aviWriter::closeVideo() {
  if (!isOpen()) return;
  if (!video->close()) fail("Couldn't finish the %s file\n", kindName(kind));
  frameBuffer.clear();
  frameBuffer.shrink_to_fit();
}
