#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/encoderThread.h"
#include "platform/VideoEncoder.h"

class Bitmap;

// Writes one recording: pictures appended one after another as the frames of a video
// file with one video stream, MPEG-4 version 2 (FourCC "MP42") in an AVI file, at a
// given number of frames per second. A writer is closed, then open after openVideo, then
// closed again after closeVideo.
//
// Every failure ends the program through fatalError with the step's message; FFmpeg's
// reason is printed (and shown) first. Nothing of a recording that failed is left: the
// video takes its name only when closeVideo wrote it whole.
//
// Beyond recording a Bitmap, the batch mode hands pictures it read from OpenGL itself and
// may ask for an MP4 file; the messages then name that kind of file.
//
// Frames are compressed on a thread of their own (encoderThread) while the caller draws
// the next one; they reach the file in the order they were added, and the file is closed
// only after the last of them. A frame the encoder could not write is reported on the
// caller's thread, at the next addFrame or at closeVideo, with that frame's number.
class aviWriter {
 public:
  aviWriter();
  // A recording that closeVideo did not finish is dropped: it is written beside its name,
  // which it never takes, and a file of that name stays as it was (a writer is destroyed
  // on the way out of an error too).
  ~aviWriter();
  aviWriter(const aviWriter&) = delete;
  aviWriter& operator=(const aviWriter&) = delete;

  // Creates the file and its compressed stream for pictures of the bitmap's size.
  void openVideo(const char* name, Bitmap& bitmap, int framesPerSecond);
  // Appends the bitmap's current pixels as the next frame.
  void addFrame(Bitmap& bitmap);
  // Writes what the encoder still holds and the file's index, and closes the file.
  void closeVideo();

  // Pictures of width x height pixels, 32 bits each (blue, green, red, unused), bottom
  // row first, handed to addPicture.
  void openVideo(const char* name, int width, int height, int framesPerSecond, platform::VideoKind kind);
  void addPicture(const void* pixels, std::size_t size);

  bool isOpen() const { return video && video->isOpen(); }
  // False: every frame is compressed inside addFrame, before it returns (set it before
  // openVideo). The file is the same either way.
  bool encodeAlongside = true;
  std::string encoderName() const { return video ? video->encoderName() : std::string(); }

  std::string fileName;  // the file being written
  int frameIndex = 0;    // index of the next frame, from 0
  std::vector<std::uint8_t> frameBuffer;  // when frames are compressed inside addFrame

 private:
  void open(const char* name, int width, int height, int bitsPerPixel, int framesPerSecond, platform::VideoKind kind);
  // Prints the encoder's reason, shows it, and ends the program with the message.
  [[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The next frame's buffer: the encoder thread's next free one, or frameBuffer. A frame
  // the encoder thread failed to write is reported here.
  std::uint8_t* nextBuffer();
  // Hands the filled buffer on as frame frameIndex.
  void queueBuffer();
  // Lets the encoder thread write what it was given and stops it (at once when it failed).
  void stopEncoderThread();
  [[noreturn]] void failedFrame(int frame);

  std::unique_ptr<platform::VideoEncoder> video;
  std::unique_ptr<encoderThread> encoder;
  platform::VideoKind kind = platform::VideoKind::avi;
};
