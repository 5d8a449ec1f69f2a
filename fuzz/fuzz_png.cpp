// libFuzzer target for the PNG reader. Seeds: fuzz/corpus/png.

#include "imageFileFuzzer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  imageFileFuzzer::start(".png");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return imageFileFuzzer::readOne(data, size, [](image& picture, const char* path) { picture.readPNG(path); });
}
