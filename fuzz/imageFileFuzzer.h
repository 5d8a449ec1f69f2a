#pragma once

// Shared body of the picture-file fuzz targets: each input becomes a file that one
// reader opens. A refused file ends through the error report, which here unwinds.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imagefile/image.h"
#include "diagnostics/Diagnostics.h"

namespace imageFileFuzzer {

struct errorExit {};

inline std::string& inputPath() {
  static std::string path;
  return path;
}

inline void removeInput() { std::remove(inputPath().c_str()); }

// Makes the scratch file (in memory when /dev/shm is there) and silences the reports.
inline void start(const char* extension) {
  setErrorExitHandler([] { throw errorExit{}; });
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  pattern += std::string("/scenolux-fuzz-XXXXXX") + extension;
  int fd = mkstemps(pattern.data(), static_cast<int>(std::string(extension).size()));
  if (fd < 0) std::abort();
  close(fd);
  inputPath() = pattern;
  std::atexit(removeInput);
}

template <typename Read>
int readOne(const std::uint8_t* data, std::size_t size, Read read) {
  std::FILE* file = std::fopen(inputPath().c_str(), "wb");
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  image picture;
  try {
    read(picture, inputPath().c_str());
  } catch (const errorExit&) {
    return 0;
  }
  // A picture that was read must hold exactly the pixels its size says.
  if (std::int64_t{picture.width} * picture.height * picture.bytesPerPixel != picture.size) std::abort();
  if (picture.size > 0) {
    volatile unsigned char last = picture.pixels[picture.size - 1];
    (void)last;
    (void)picture.getPixel(picture.width - 1, picture.height - 1);
  }
  return 0;
}

}  // namespace imageFileFuzzer
