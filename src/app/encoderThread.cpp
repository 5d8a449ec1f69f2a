#include "app/encoderThread.h"

#include <algorithm>
#include <utility>

namespace {

// Three frames ahead keep the drawing going while one frame takes the encoder longer
// than usual; large pictures get fewer buffers (one at the least: even then the next
// frame is drawn while the last is compressed).
constexpr int mostBuffers = 3;
constexpr std::size_t bufferBudget = std::size_t{64} << 20;

}  // namespace

encoderThread::encoderThread(std::size_t frameSize, int count, writeFn writer)
    : size(frameSize), write(std::move(writer)) {
  count = std::max(count, 1);
  buffers.resize(static_cast<std::size_t>(count));
  for (int i = count - 1; i >= 0; --i) {
    buffers[static_cast<std::size_t>(i)].assign(size, 0);
    freeBuffers.push_back(i);
  }
  thread = std::thread([this] { run(); });
}

encoderThread::~encoderThread() { finish(); }

int encoderThread::buffersFor(std::size_t frameSize) {
  if (frameSize == 0) return mostBuffers;
  return static_cast<int>(std::clamp<std::size_t>(bufferBudget / frameSize, 1, mostBuffers));
}

std::uint8_t* encoderThread::nextBuffer() {
  std::unique_lock<std::mutex> hold(lock);
  if (filling < 0) {
    changed.wait(hold, [this] { return failed >= 0 || !freeBuffers.empty(); });
    if (failed >= 0) return nullptr;
    filling = freeBuffers.back();
    freeBuffers.pop_back();
  }
  if (failed >= 0) return nullptr;
  return buffers[static_cast<std::size_t>(filling)].data();
}

void encoderThread::queue() {
  {
    std::lock_guard<std::mutex> hold(lock);
    if (filling < 0) return;
    if (failed >= 0 || stopping) {
      freeBuffers.push_back(filling);
    } else {
      queued.push_back(filling);
    }
    filling = -1;
  }
  changed.notify_all();
}

void encoderThread::finish() {
  {
    std::lock_guard<std::mutex> hold(lock);
    stopping = true;
  }
  changed.notify_all();
  if (thread.joinable()) thread.join();
}

int encoderThread::failedFrame() {
  std::lock_guard<std::mutex> hold(lock);
  return failed;
}

void encoderThread::run() {
  std::unique_lock<std::mutex> hold(lock);
  for (;;) {
    changed.wait(hold, [this] { return stopping || !queued.empty(); });
    if (queued.empty()) return;  // stopping, and everything is written
    int buffer = queued.front();
    queued.pop_front();
    hold.unlock();
    bool written = write(buffers[static_cast<std::size_t>(buffer)].data(), size);
    hold.lock();
    freeBuffers.push_back(buffer);
    if (!written) {
      failed = framesWritten;
      // What was queued after the failed frame is not written.
      while (!queued.empty()) {
        freeBuffers.push_back(queued.front());
        queued.pop_front();
      }
      changed.notify_all();
      return;
    }
    ++framesWritten;
    changed.notify_all();
  }
}
