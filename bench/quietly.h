#pragma once

#include <unistd.h>

#include <cstdio>
#include <functional>

// Runs fn with standard output thrown away (each drawn frame prints its "Draw took" line).
inline void quietly(const std::function<void()>& fn) {
  std::fflush(stdout);
  int saved = dup(1);
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (sink) dup2(fileno(sink), 1);
  fn();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  if (sink) std::fclose(sink);
}
