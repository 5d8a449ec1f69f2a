#include "platform/LastError.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
int recordedCode = 0;
std::string recordedText;
}  // namespace

void recordError(int code, const std::string& text) {
  recordedCode = code;
  recordedText = text;
}

int lastErrorCode() { return recordedCode != 0 ? recordedCode : errno; }

std::string lastErrorText() {
  if (recordedCode != 0) return recordedText;
  if (errno != 0) return std::strerror(errno);
  return {};
}

void clearLastError() {
  recordedCode = 0;
  recordedText.clear();
  errno = 0;
}

}  // namespace platform
