/*
 * Opens a video file with FFmpeg, describes its container and first video stream, and decodes that
 * stream one picture at a time into BGRA pixels. A successful open must come before nextFrame,
 * which feeds packets to the decoder until a picture comes out and, when the file ends, empties
 * the decoder. The FFmpeg objects belong to State and live as long as the reader. An FFmpeg
 * failure leaves its explanation in reason, while the plain end of the video returns false and
 * leaves reason alone.
 */
#include "platform/testing/VideoReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cstring>

#include "platform/linux/video/FfmpegReason.h"

namespace platform {

struct VideoReader::State {
  AVFormatContext* file = nullptr;
  AVCodecContext* decoder = nullptr;
  SwsContext* converter = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int stream = -1;
  bool draining = false;
  VideoFileInfo info;
  std::string reason;

  // The free calls accept null, so this also serves a reader whose open stopped half way.
  ~State() {
    sws_freeContext(converter);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    if (file) avformat_close_input(&file);
  }

  bool failCode(int code, const char* doing) {
    std::string why = ffmpeg::reason(code);
    reason = std::string(doing) + (why.empty() ? "" : ": " + why);
    return false;
  }

  void toPixels(std::vector<std::uint8_t>& pixels) {
    int w = frame->width, h = frame->height;
    // The converter is reused while size and pixel format stay the same and replaced when a frame
    // differs.
    converter = sws_getCachedContext(converter, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                     AV_PIX_FMT_BGRA, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    // Four bytes per pixel with no padding between rows: 320 x 240 takes 307200 bytes, in steps of
    // 1280.
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    std::uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int steps[4] = {w * 4, 0, 0, 0};
    if (converter) sws_scale(converter, frame->data, frame->linesize, 0, h, planes, steps);
  }
};

VideoReader::VideoReader() : state(std::make_unique<State>()) { ffmpeg::catchLibraryMessages(); }
VideoReader::~VideoReader() = default;

bool VideoReader::open(const std::string& fileName) {
  State& s = *state;
  // Older lines are dropped so that a failure here is not explained with a message from an earlier
  // call.
  ffmpeg::forgetLibraryMessages();
  int opened = avformat_open_input(&s.file, fileName.c_str(), nullptr, nullptr);
  if (opened < 0) return s.failCode(opened, ("Couldn't open '" + fileName + "'").c_str());
  // Reads ahead into the packets, since some containers do not state all stream parameters in
  // their header.
  int found = avformat_find_stream_info(s.file, nullptr);
  if (found < 0) return s.failCode(found, "Couldn't read the streams");
  VideoFileInfo& info = s.info;
  info.container = s.file->iformat->name;
  info.streams = static_cast<int>(s.file->nb_streams);
  for (unsigned i = 0; i < s.file->nb_streams; ++i) {
    AVStream* stream = s.file->streams[i];
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    // Every video stream is counted, but only the first, which still sees 0, goes on to be
    // described and decoded.
    if (info.videoStreams++ > 0) continue;
    s.stream = static_cast<int>(i);
    info.fourCC = stream->codecpar->codec_tag;
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    // A zero numerator means that the average rate is unknown; the stream's base rate then stands
    // in.
    AVRational rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
    info.rateNumerator = rate.num;
    // Never zero, so the rate can be divided out.
    info.rateDenominator = rate.den ? rate.den : 1;
    info.frameCount = stream->nb_frames;
    if (AVDictionaryEntry* title = av_dict_get(stream->metadata, "title", nullptr, 0)) info.streamName = title->value;
  }
  if (s.stream < 0) {
    s.reason = "The file has no video stream";
    return false;
  }
  AVStream* stream = s.file->streams[s.stream];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) {
    s.reason = "No decoder for the video stream";
    return false;
  }
  info.codec = codec->name;
  s.decoder = avcodec_alloc_context3(codec);
  s.frame = av_frame_alloc();
  s.packet = av_packet_alloc();
  if (!s.decoder || !s.frame || !s.packet) {
    s.reason = "Out of memory";
    return false;
  }
  // The decoder needs the stream's size and codec data before avcodec_open2 starts it.
  int copied = avcodec_parameters_to_context(s.decoder, stream->codecpar);
  if (copied < 0) return s.failCode(copied, "Couldn't describe the video stream");
  int started = avcodec_open2(s.decoder, codec, nullptr);
  if (started < 0) return s.failCode(started, "Couldn't start the decoder");
  return true;
}

const VideoFileInfo& VideoReader::info() const { return state->info; }
const std::string& VideoReader::reason() const { return state->reason; }

bool VideoReader::nextFrame(std::vector<std::uint8_t>& pixels) {
  State& s = *state;
  if (!s.decoder) return false;
  for (;;) {
    // The decoder is asked before the file is read, because one packet may yield no picture or
    // several.
    int got = avcodec_receive_frame(s.decoder, s.frame);
    if (got == 0) {
      s.toPixels(pixels);
      return true;
    }
    if (got == AVERROR_EOF) return false;
    if (got != AVERROR(EAGAIN)) return s.failCode(got, "Couldn't decode a frame");
    // After the null packet there is nothing more to feed, so wanting input ends the video instead
    // of looping.
    if (s.draining) return false;
    int read = av_read_frame(s.file, s.packet);
    if (read < 0) {
      // The end of the file: what the decoder still holds comes out next.
      s.draining = true;
      avcodec_send_packet(s.decoder, nullptr);
      continue;
    }
    if (s.packet->stream_index == s.stream) {
      int sent = avcodec_send_packet(s.decoder, s.packet);
      av_packet_unref(s.packet);
      if (sent < 0 && sent != AVERROR(EAGAIN)) return s.failCode(sent, "Couldn't decode a frame");
    } else {
      av_packet_unref(s.packet);
    }
  }
}

}  // namespace platform
