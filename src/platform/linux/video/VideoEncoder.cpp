// The video module: platform::VideoEncoder's steps over FFmpeg (see VideoEncoding.h).
#include "platform/linux/VideoEncoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "platform/linux/video/FfmpegReason.h"
#include "platform/linux/video/PictureToYuv.h"

namespace platform::ffmpeg {

// Records a video in a fixed order of steps: createFile, createStream, createCompressor,
// setFormat, then writeFrame for each picture, and close. Each step after the first checks for
// what the one before it set up, and fails with a reason if that is missing. After close,
// createFile can start another file with the same object.
class VideoEncoder final : public detail::VideoEncoding {
 public:
  VideoEncoder();
  ~VideoEncoder() override;
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  bool createFile(const std::string& path, const std::string& shownName, VideoKind kind) override;
  bool createStream(int width, int height, int framesPerSecond, const std::string& streamName) override;
  bool createCompressor() override;
  bool setFormat(int bitsPerPixel, bool bottomUp) override;
  bool writeFrame(const void* pixels, std::size_t size) override;
  bool close() override;
  bool isOpen() const override;
  int frameWidth() const override;
  int frameHeight() const override;
  std::size_t pictureSize() const override;
  std::string encoderName() const override;
  const std::string& reason() const override;

 private:
  struct State;
  std::unique_ptr<State> state;
};

namespace {

// Pictures from MPEG-4 encoders at this fixed quantiser look like the window they came
// from; the encoders' own default data rate (200 kbit/s) smears a moving scene.
constexpr int mpeg4Quantiser = 3;

}  // namespace

struct VideoEncoder::State {
  VideoKind kind = VideoKind::avi;
  std::string fileName;
  AVFormatContext* file = nullptr;
  // Belongs to file and is freed with it, so release only clears the pointer.
  AVStream* stream = nullptr;
  AVCodecContext* encoder = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int width = 0, height = 0;            // the pictures given
  int frameWidth = 0, frameHeight = 0;  // the pictures stored
  int rate = 0;
  int bitsPerPixel = 0;
  bool bottomUp = true;
  // Bytes from one row of a given picture to the next. Zero until the first setFormat, and so is
  // pictureSize.
  std::size_t stride = 0;
  // Lets writeFrame run, and tells close that a trailer is due.
  bool headerWritten = false;
  // Counts in ticks of 1/rate second: at 25 pictures per second, time 50 is shown after 2 seconds.
  std::int64_t nextPts = 0;
  std::string reason;

  // Frees without writing a trailer; only close finishes the file.
  ~State() { release(); }

  bool fail(const std::string& why) {
    reason = why;
    return false;
  }
  // Joins what was being done with FFmpeg's explanation, as in "Couldn't write to the file:
  // <why>". Returning false lets callers fail in one statement.
  bool failCode(int code, const char* doing) {
    std::string why = ffmpeg::reason(code);
    return fail(std::string(doing) + (why.empty() ? "" : ": " + why));
  }

  // Hands every packet the encoder has ready to the file.
  bool drainPackets() {
    for (;;) {
      int got = avcodec_receive_packet(encoder, packet);
      // Both are normal ends: EAGAIN means that the encoder wants another picture first, EOF that
      // a flushed encoder has given out everything.
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return failCode(got, "The encoder failed");
      // The encoder counts in 1/rate, but the muxer may have chosen another time base when the
      // header was written. With 25 pictures per second and a stream base of 1/12800, time 3
      // becomes 1536.
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // Takes over the packet's data and leaves the packet blank, so the same one can be filled
      // again in the next round.
      int written = av_interleaved_write_frame(file, packet);
      if (written < 0) return failCode(written, "Couldn't write to the file");
    }
  }

  // Fills the column and row added to an odd picture with its last column and row.
  void repeatLastColumnAndRow() {
    // Only luma needs this: pictureToYuv420 already writes (width + 1) / 2 colour samples a row.
    // For a width of 5 stored as 6, those 3 samples cover the added column too.
    std::uint8_t* luma = frame->data[0];
    int pitch = frame->linesize[0];
    if (frameWidth > width)
      for (int y = 0; y < height; ++y) luma[y * pitch + width] = luma[y * pitch + width - 1];
    // Comes after the column, because the row is copied at its stored width and its corner sample
    // is the one just filled in.
    if (frameHeight > height) std::memcpy(luma + height * pitch, luma + (height - 1) * pitch, frameWidth);
  }

  // Can be called at any stage and more than once, since the free calls accept null and clear
  // their pointers. It leaves reason and the sizes alone, so a failure can still be read after the
  // file is gone.
  void release() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&encoder);
    if (file) {
      // The file was opened with avio_open, and avformat_free_context does not close it.
      if (file->pb) avio_closep(&file->pb);
      avformat_free_context(file);
      file = nullptr;
    }
    stream = nullptr;
    headerWritten = false;
  }
};

VideoEncoder::VideoEncoder() : state(std::make_unique<State>()) { ffmpeg::catchLibraryMessages(); }

VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::createFile(const std::string& path, const std::string& shownName, VideoKind kind) {
  State& s = *state;
  // An earlier file still open is dropped here without its trailer, so close must come first if it
  // is to be kept.
  s.release();
  s.kind = kind;
  // Messages name the file by shownName; path is what gets opened.
  s.fileName = shownName;
  s.nextPts = 0;
  ffmpeg::forgetLibraryMessages();
  const char* container = kind == VideoKind::avi ? "avi" : "mp4";
  // The MP4 muxer reads the file back under this name to put its index in front.
  int made = avformat_alloc_output_context2(&s.file, nullptr, container, path.c_str());
  if (made < 0 || !s.file) return s.failCode(made, "Couldn't prepare the video file");
  int opened = avio_open(&s.file->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (opened < 0) {
    s.failCode(opened, ("Couldn't create '" + shownName + "'").c_str());
    // The container already exists, so without this isOpen would be true for a file that could not
    // be created.
    s.release();
    return false;
  }
  return true;
}

bool VideoEncoder::createStream(int width, int height, int framesPerSecond, const std::string& streamName) {
  State& s = *state;
  if (!s.file) return s.fail("No video file is open");
  if (width < 1 || height < 1)
    return s.fail("A video picture cannot be " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  if (framesPerSecond < 1) return s.fail("A video needs at least one frame per second");
  s.width = width;
  s.height = height;
  s.rate = framesPerSecond;
  s.stream = avformat_new_stream(s.file, nullptr);
  if (!s.stream) return s.fail("Couldn't add a video stream to the file");
  // A request to the muxer, which may replace it when the header is written; drainPackets
  // therefore converts the times.
  s.stream->time_base = AVRational{1, framesPerSecond};
  s.stream->avg_frame_rate = AVRational{framesPerSecond, 1};
  if (!streamName.empty()) av_dict_set(&s.stream->metadata, "title", streamName.c_str(), 0);
  return true;
}

bool VideoEncoder::createCompressor() {
  State& s = *state;
  if (!s.stream) return s.fail("The video file has no stream");
  ffmpeg::forgetLibraryMessages();
  const AVCodec* codec = nullptr;
  if (s.kind == VideoKind::avi) {
    codec = avcodec_find_encoder(AV_CODEC_ID_MSMPEG4V2);
    if (!codec) return s.fail("This FFmpeg has no MPEG-4 version 2 (msmpeg4v2) encoder");
  } else {
    // H.264 is preferred for MP4, with MPEG-4 as the fallback when the FFmpeg build has no H.264
    // encoder.
    codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return s.fail("This FFmpeg has neither an H.264 nor an MPEG-4 encoder");
  }
  bool h264 = codec->id == AV_CODEC_ID_H264;
  // H.264 in 4:2:0 takes only even sides (see the header).
  s.frameWidth = h264 ? (s.width + 1) / 2 * 2 : s.width;
  // Rounds up to even: 241 becomes 242 and 240 stays. The stored picture is thus at most one row
  // and one column larger, which is all that repeatLastColumnAndRow fills.
  s.frameHeight = h264 ? (s.height + 1) / 2 * 2 : s.height;

  s.encoder = avcodec_alloc_context3(codec);
  if (!s.encoder) return s.fail("Couldn't make the encoder");
  AVCodecContext* e = s.encoder;
  e->width = s.frameWidth;
  e->height = s.frameHeight;
  e->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick per picture, which is why nextPts goes up by one each time.
  e->time_base = AVRational{1, s.rate};
  e->framerate = AVRational{s.rate, 1};
  e->sample_aspect_ratio = AVRational{1, 1};
  if (!h264) {
    // Selects a constant quantiser instead of a target data rate. The quality is given in FFmpeg's
    // lambda units, hence the factor.
    e->flags |= AV_CODEC_FLAG_QSCALE;
    e->global_quality = FF_QP2LAMBDA * mpeg4Quantiser;
  }
  // Containers such as MP4 keep the codec's headers once, in their own header. The encoder must
  // know this before it is opened.
  if (s.file->oformat->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int opened = avcodec_open2(e, codec, nullptr);
  if (opened < 0) return s.failCode(opened, ("Couldn't start the " + std::string(codec->name) + " encoder").c_str());
  // Done after avcodec_open2, because the encoder makes its header data only when it opens.
  int copied = avcodec_parameters_from_context(s.stream->codecpar, e);
  if (copied < 0) return s.failCode(copied, "Couldn't describe the video stream");
  // Set after the copy above, which would overwrite it. Players find the decoder for an AVI stream
  // by this tag.
  if (s.kind == VideoKind::avi) s.stream->codecpar->codec_tag = MKTAG('M', 'P', '4', '2');
  s.stream->sample_aspect_ratio = e->sample_aspect_ratio;
  return true;
}

bool VideoEncoder::setFormat(int bitsPerPixel, bool bottomUp) {
  State& s = *state;
  if (!s.encoder) return s.fail("The video stream has no encoder");
  if (bitsPerPixel != 32)
    return s.fail("Pictures of " + std::to_string(bitsPerPixel) + " bits per pixel cannot be recorded");
  ffmpeg::forgetLibraryMessages();
  s.bitsPerPixel = bitsPerPixel;
  s.bottomUp = bottomUp;
  // Rows are rounded up to whole 4-byte units: a width of 5 gives (160 + 31) / 32 * 4 = 20 bytes.
  s.stride = (static_cast<std::size_t>(s.width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32 * 4;
  s.frame = av_frame_alloc();
  s.packet = av_packet_alloc();
  if (!s.frame || !s.packet) return s.fail("Out of memory for the video frame");
  s.frame->format = AV_PIX_FMT_YUV420P;
  s.frame->width = s.frameWidth;
  s.frame->height = s.frameHeight;
  // Allocates planes from the format and size just set, so those must come first.
  int got = av_frame_get_buffer(s.frame, 0);
  if (got < 0) return s.failCode(got, "Out of memory for the video frame");
  AVDictionary* options = nullptr;
  // An MP4 is shared and played over networks: its index goes in front.
  if (s.kind == VideoKind::mp4) av_dict_set(&options, "movflags", "+faststart", 0);
  // Needs the stream parameters that createCompressor filled in, and must come before any packet
  // is written.
  int written = avformat_write_header(s.file, &options);
  // The muxer hands back the options it did not use, so the dictionary is freed whether or not the
  // header was written.
  av_dict_free(&options);
  if (written < 0) return s.failCode(written, "Couldn't write the video file's header");
  s.headerWritten = true;
  return true;
}

bool VideoEncoder::writeFrame(const void* pixels, std::size_t size) {
  State& s = *state;
  if (!s.headerWritten) return s.fail("The video file has no format yet");
  // A larger buffer is accepted and its surplus ignored. A 640 x 480 picture needs at least
  // 1228800 bytes.
  if (!pixels || size < pictureSize())
    return s.fail("The picture holds " + std::to_string(size) + " bytes, not " + std::to_string(pictureSize()));
  ffmpeg::forgetLibraryMessages();
  // The encoder may still hold the buffers of an earlier picture; this gives the frame its own
  // copy then, so that picture is not overwritten.
  int ready = av_frame_make_writable(s.frame);
  if (ready < 0) return s.failCode(ready, "Out of memory for the video frame");
  // Bottom-up rows are read from the last one with a negative step, which turns the
  // picture the right way up as it is converted.
  const auto* first = static_cast<const std::uint8_t*>(pixels);
  auto step = static_cast<std::ptrdiff_t>(s.stride);
  if (s.bottomUp) {
    // With 3 rows of 20 bytes, reading starts at byte 40 and steps back to 20 and 0.
    first += s.stride * static_cast<std::size_t>(s.height - 1);
    step = -step;
  }
  pictureToYuv420(first, step, s.width, s.height, s.frame->data, s.frame->linesize);
  s.repeatLastColumnAndRow();
  s.frame->pts = s.nextPts++;
  // The MPEG-4 encoders take their fixed quantiser from each frame.
  s.frame->quality = s.encoder->global_quality;
  int sent = avcodec_send_frame(s.encoder, s.frame);
  if (sent < 0) return s.failCode(sent, "The encoder refused the picture");
  return s.drainPackets();
}

bool VideoEncoder::close() {
  State& s = *state;
  // Nothing to finish counts as success, so a second close does no harm.
  if (!s.file) return true;
  ffmpeg::forgetLibraryMessages();
  bool complete = true;
  if (s.headerWritten) {
    // A null frame ends the input, and the encoder then gives out the pictures it held back.
    // Without it the last ones would be lost.
    int flushed = avcodec_send_frame(s.encoder, nullptr);
    if (flushed < 0 && flushed != AVERROR_EOF) complete = s.failCode(flushed, "The encoder failed");
    if (complete) complete = s.drainPackets();
    // Tried even when flushing failed. The checks of complete keep the first failure as the
    // reason, since later ones often follow from it.
    int ended = av_write_trailer(s.file);
    if (ended < 0 && complete) complete = s.failCode(ended, "Couldn't write the video file's index");
  }
  if (s.file->pb) {
    // Buffered bytes reach the file here; a full disk shows only now.
    int error = s.file->pb->error;
    // Frees the context, so its error had to be read before this.
    int closed = avio_closep(&s.file->pb);
    if (error < 0 && complete) complete = s.failCode(error, ("Couldn't write '" + s.fileName + "'").c_str());
    if (closed < 0 && complete) complete = s.failCode(closed, ("Couldn't close '" + s.fileName + "'").c_str());
  }
  // Without a header the file holds no video, so this counts as a failure even though every call
  // succeeded.
  if (!s.headerWritten && complete) complete = s.fail("The video file was closed before its format was set");
  s.release();
  return complete;
}

bool VideoEncoder::isOpen() const { return state->file != nullptr; }
int VideoEncoder::frameWidth() const { return state->frameWidth; }
int VideoEncoder::frameHeight() const { return state->frameHeight; }
// Measures the pictures given, not the stored ones, which can be a row and a column larger.
std::size_t VideoEncoder::pictureSize() const { return state->stride * static_cast<std::size_t>(state->height); }
std::string VideoEncoder::encoderName() const {
  // Empty before createCompressor and again after close, which frees the encoder.
  return state->encoder && state->encoder->codec ? state->encoder->codec->name : "";
}
const std::string& VideoEncoder::reason() const { return state->reason; }

}  // namespace platform::ffmpeg

// C linkage and default visibility export the function under its plain name, so it can be looked
// up in the built module. Nothing here keeps the pointer, so the caller owns the object; it is
// null when there is no memory for it.
extern "C" __attribute__((visibility("default"))) platform::detail::VideoEncoding* scenolux_make_video_encoding() {
  return new (std::nothrow) platform::ffmpeg::VideoEncoder();
}
