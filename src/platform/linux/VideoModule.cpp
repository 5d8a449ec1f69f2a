// platform::VideoEncoder: each step goes to an encoder of the video module, loaded when
// the first video is made (see VideoEncoding.h).
#include "platform/VideoEncoder.h"

#include "platform/AtomicFile.h"
#include "platform/LastError.h"
#include "platform/linux/Modules.h"
#include "platform/linux/VideoEncoding.h"

namespace platform {

namespace {

// The error code a failed step is recorded under, so that a test can tell it.
constexpr int videoErrorCode = 0x7669;

}  // namespace

struct VideoEncoder::State {
  // The video is written beside its name and takes it when closed complete; declared
  // before the encoder, so that it is dropped after the encoder let go of it.
  AtomicFile file;
  std::unique_ptr<detail::VideoEncoding> encoder;  // null when the module cannot be loaded
  std::string unloaded;                            // why, then
  std::string own;                                 // a failure of the file's own, when newer

  State() {
    std::string why;
    auto make = reinterpret_cast<detail::MakeVideoEncoding>(
        detail::moduleEntry(detail::videoModuleName, detail::makeVideoEncodingSymbol, why));
    if (make) encoder.reset(make());
    if (!encoder) unloaded = "Couldn't load the video encoder: " + (why.empty() ? std::string("out of memory") : why);
  }

  const std::string& reason() const {
    if (!own.empty()) return own;
    return encoder ? encoder->reason() : unloaded;
  }

  // Passes a step's outcome on, recording the reason of a failure as the last error.
  bool checked(bool ok) const {
    if (!ok) recordError(videoErrorCode, reason());
    return ok;
  }
};

VideoEncoder::VideoEncoder() : state(std::make_unique<State>()) {}

VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::createFile(const std::string& fileName, VideoKind kind) {
  State& s = *state;
  s.own.clear();
  if (!s.encoder) return s.checked(false);
  if (!s.file.create(fileName)) {
    s.own = "Couldn't create '" + fileName + "': " + s.file.reason();
    return s.checked(false);
  }
  if (!s.encoder->createFile(s.file.temporaryName(), fileName, kind)) {
    s.file.discard();
    return s.checked(false);
  }
  return true;
}

bool VideoEncoder::createStream(int width, int height, int framesPerSecond, const std::string& streamName) {
  return state->checked(state->encoder && state->encoder->createStream(width, height, framesPerSecond, streamName));
}

bool VideoEncoder::createCompressor() { return state->checked(state->encoder && state->encoder->createCompressor()); }

bool VideoEncoder::setFormat(int bitsPerPixel, bool bottomUp) {
  return state->checked(state->encoder && state->encoder->setFormat(bitsPerPixel, bottomUp));
}

bool VideoEncoder::writeFrame(const void* pixels, std::size_t size) {
  return state->checked(state->encoder && state->encoder->writeFrame(pixels, size));
}

bool VideoEncoder::close() {
  State& s = *state;
  // Nothing is open without an encoder.
  if (!s.encoder) return true;
  bool complete = s.checked(s.encoder->close());
  if (!s.file.isOpen()) return complete;
  if (!complete) {
    s.file.discard();
    return false;
  }
  if (!s.file.commit()) {
    s.own = "Couldn't write '" + s.file.targetName() + "': " + s.file.reason();
    return s.checked(false);
  }
  return true;
}

bool VideoEncoder::isOpen() const { return state->encoder && state->encoder->isOpen(); }
int VideoEncoder::frameWidth() const { return state->encoder ? state->encoder->frameWidth() : 0; }
int VideoEncoder::frameHeight() const { return state->encoder ? state->encoder->frameHeight() : 0; }
std::size_t VideoEncoder::pictureSize() const { return state->encoder ? state->encoder->pictureSize() : 0; }
std::string VideoEncoder::encoderName() const { return state->encoder ? state->encoder->encoderName() : ""; }
const std::string& VideoEncoder::reason() const { return state->reason(); }

}  // namespace platform
