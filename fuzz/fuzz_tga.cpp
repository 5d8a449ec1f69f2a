// libFuzzer target for the TGA reader.

#include "imageFileFuzzer.h"

// libFuzzer calls this once before any input, so start has returned by the time readOne first
// runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  imageFileFuzzer::start(".tga");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return imageFileFuzzer::readOne(data, size, [](image& picture, const char* path) { picture.readTGA(path); });
}
