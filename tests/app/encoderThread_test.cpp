// The encoder thread of a recording: frames written in order and all of them before
// finish returns, no more frames held than buffers, and a failed write that stops it.
#include "app/encoderThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t frameSize = 4096;

// Frame k is frameSize bytes of the value k (mod 256); the writer keeps what it got.
struct keptFrames {
  std::mutex lock;
  std::vector<int> first;     // each written frame's first byte
  bool allTheSame = true;     // every byte of each frame equals its first
  int failAt = -1;            // the write of this frame fails
  int written = 0;

  encoderThread::writeFn writer(std::chrono::microseconds delay = {}) {
    return [this, delay](const std::uint8_t* pixels, std::size_t size) {
      if (delay.count()) std::this_thread::sleep_for(delay);
      std::lock_guard<std::mutex> hold(lock);
      if (written == failAt) return false;
      for (std::size_t i = 0; i < size; ++i) allTheSame = allTheSame && pixels[i] == pixels[0];
      first.push_back(pixels[0]);
      ++written;
      return true;
    };
  }
};

bool queueFrame(encoderThread& thread, int k) {
  std::uint8_t* buffer = thread.nextBuffer();
  if (!buffer) return false;
  std::fill(buffer, buffer + frameSize, static_cast<std::uint8_t>(k));
  thread.queue();
  return true;
}

TEST(EncoderThread, EveryFrameIsWrittenInOrderBeforeFinishReturns) {
  for (int buffers : {1, 3}) {
    keptFrames kept;
    encoderThread thread(frameSize, buffers, kept.writer(std::chrono::microseconds(300)));
    std::vector<int> expected;
    for (int k = 0; k < 40; ++k) {
      ASSERT_TRUE(queueFrame(thread, k));
      expected.push_back(k);
    }
    thread.finish();
    EXPECT_EQ(kept.first, expected) << buffers << " buffers";
    EXPECT_TRUE(kept.allTheSame);
    EXPECT_EQ(thread.failedFrame(), -1);
  }
}

TEST(EncoderThread, DestroyingItWritesWhatWasQueued) {
  keptFrames kept;
  {
    encoderThread thread(frameSize, 2, kept.writer(std::chrono::microseconds(500)));
    for (int k = 0; k < 6; ++k) ASSERT_TRUE(queueFrame(thread, k));
  }
  EXPECT_EQ(kept.first, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(EncoderThread, TheCallerWaitsWhileEveryBufferIsInUse) {
  std::mutex gateLock;
  std::condition_variable gateChanged;
  bool open = false;
  std::atomic<int> writes{0};
  encoderThread thread(frameSize, 2, [&](const std::uint8_t*, std::size_t) {
    std::unique_lock<std::mutex> hold(gateLock);
    gateChanged.wait(hold, [&] { return open; });
    ++writes;
    return true;
  });
  // One frame being written and one queued: both buffers are taken.
  ASSERT_TRUE(queueFrame(thread, 0));
  ASSERT_TRUE(queueFrame(thread, 1));
  std::atomic<bool> gotThird{false};
  std::thread caller([&] {
    queueFrame(thread, 2);
    gotThird = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(gotThird) << "a third frame was taken while both buffers were held";
  {
    std::lock_guard<std::mutex> hold(gateLock);
    open = true;
  }
  gateChanged.notify_all();
  caller.join();
  thread.finish();
  EXPECT_TRUE(gotThird);
  EXPECT_EQ(writes, 3);
}

TEST(EncoderThread, AFailedWriteStopsItAndNamesTheFrame) {
  keptFrames kept;
  kept.failAt = 5;
  encoderThread thread(frameSize, 3, kept.writer());
  int queued = 0;
  // The caller goes on until it is refused a buffer (at most the buffers' worth after the failure).
  while (queued < 100 && queueFrame(thread, queued)) ++queued;
  EXPECT_GE(queued, 6);
  EXPECT_LE(queued, 5 + 1 + 3);
  EXPECT_EQ(thread.failedFrame(), 5);
  EXPECT_EQ(thread.nextBuffer(), nullptr);
  thread.finish();
  EXPECT_EQ(kept.first, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(thread.failedFrame(), 5);
}

TEST(EncoderThread, LargeFramesGetFewerBuffers) {
  EXPECT_EQ(encoderThread::buffersFor(400 * 420 * 4), 3);
  EXPECT_EQ(encoderThread::buffersFor(std::size_t{16384} * 16384 * 4), 1);
  EXPECT_GE(encoderThread::buffersFor(std::size_t{4096} * 4096 * 4), 1);
}

}  // namespace
