// libFuzzer target for the JPEG reader. Seeds: fuzz/corpus/jpeg.

#include "imageFileFuzzer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  imageFileFuzzer::start(".jpg");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return imageFileFuzzer::readOne(data, size, [](image& picture, const char* path) { picture.readJPEG(path); });
}
