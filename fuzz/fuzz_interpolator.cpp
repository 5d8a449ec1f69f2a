// Feeds arbitrary text to the interpolator block reader (and, when the text starts
// with "column", to the matrix rotation reader), then evaluates and edits whatever
// was read. Error reports unwind through an exception instead of ending the process.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "animation/createInterpolator.h"
#include "animation/matrixRotationInterp.h"
#include "language/sceneFileReports.h"
#include "language/tokenReader.h"

namespace {

struct ReportedError {};

[[noreturn]] void throwReportedError() { throw ReportedError{}; }

std::string scratchPath;

bool writeScratch(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(scratchPath.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

void exercise(Interpolator& interp) {
  const int n = interp.keyCount();
  const float first = n > 0 ? interp.keyTime(0) : 0;
  const float last = n > 0 ? interp.keyTime(n - 1) : 1;
  for (int step = -1; step <= 9; ++step) {
    const float t = first + (last - first) * static_cast<float>(step) / 8;
    interp.valueAt(t);
    interp.velocityAt(t, 0.01f);
    interp.accelerationAt(t, 0.01f);
  }
  // A few edits, each of which rebuilds the tangents and the table.
  const int added = interp.addKey(first + (last - first) / 3, vector4(1, 2, 3, 1));
  interp.setKeyConstant(0, true);
  interp.setKeyTime(n, last + 1);
  interp.valueAt((first + last) / 2);
  interp.removeKeysNear(first, 0.5f, true);
  interp.removeKey(added);
  interp.valueAt(last);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setErrorExitHandler(throwReportedError);
  char name[] = "/tmp/fuzz_interpolator-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) return 1;
  close(fd);
  scratchPath = name;
  // The reports of every rejected input would drown libFuzzer's own output.
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, 1);
    close(null);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!writeScratch(data, size)) return 0;
  tokenReader reader;
  if (!reader.open(scratchPath.c_str())) return 0;
  try {
    char first[16];
    reader.peekWords(first, 1);
    if (std::strcmp(first, "column") == 0) {
      matrixRotationInterp rotation;
      rotation.read(reader);
      for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 100.0f}) rotation.valueAt(t);
    } else {
      std::unique_ptr<Interpolator> interp = createInterpolator(reader);
      exercise(*interp);
    }
  } catch (const ReportedError&) {
  }
  return 0;
}
