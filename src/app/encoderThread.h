#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Hands the frames of a recording to a writer that runs on a thread of its own, so that
// the next frame is drawn while the last one is compressed. The frames go through a few
// buffers of one frame each: the caller fills a free buffer (nextBuffer) and queues it;
// the thread writes the queued frames one after another, in the order they were queued,
// and gives each buffer back once its frame is written. With every buffer in use the
// caller waits, so memory stays bounded however far drawing runs ahead.
//
// When a write fails the thread writes nothing more: the frames queued after it are
// dropped, nextBuffer gives no buffer, and failedFrame() tells which frame failed. The
// writer's reason is the writer's to keep; it is read once the thread has stopped.
class encoderThread {
 public:
  // Writes one frame; false when it failed. Called on the encoder thread only.
  using writeFn = std::function<bool(const std::uint8_t* pixels, std::size_t size)>;

  // Starts the thread with `buffers` buffers (at least one) of frameSize bytes.
  encoderThread(std::size_t frameSize, int buffers, writeFn write);
  // finish() when it was not called.
  ~encoderThread();
  encoderThread(const encoderThread&) = delete;
  encoderThread& operator=(const encoderThread&) = delete;

  // How many buffers a recording of frames of frameSize bytes gets: enough to go on
  // drawing while the encoder catches up, few enough for very large pictures.
  static int buffersFor(std::size_t frameSize);

  // A free buffer of frameSize bytes for the next frame, waiting until one is given back;
  // nullptr once a write has failed. Only the buffer got last is queued by queue().
  std::uint8_t* nextBuffer();
  // Queues the buffer got from nextBuffer as the next frame.
  void queue();
  // Waits until every queued frame is written (or a write has failed) and ends the thread.
  void finish();

  // The index (from 0, in queued order) of the frame whose write failed; -1 while none.
  int failedFrame();
  std::size_t frameSize() const { return size; }

 private:
  void run();

  std::size_t size;
  writeFn write;
  std::vector<std::vector<std::uint8_t>> buffers;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<int> freeBuffers;  // buffers to fill
  std::deque<int> queued;        // buffers to write, the oldest first
  int filling = -1;              // the buffer nextBuffer gave out, until it is queued
  int framesWritten = 0;
  int failed = -1;
  bool stopping = false;
  std::thread thread;
};
