#pragma once

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// The middle of the times (for an even count, the mean of the middle two).
inline double median(std::vector<double> times) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  std::size_t half = times.size() / 2;
  return times.size() % 2 ? times[half] : (times[half - 1] + times[half]) / 2;
}

// Runs frame `count` times, each ended with glFinish so that the GL work is counted, and
// gives the median time of a run in milliseconds.
inline double medianMilliseconds(int count, const std::function<void()>& frame) {
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    auto start = std::chrono::steady_clock::now();
    frame();
    glFinish();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return median(std::move(times));
}
