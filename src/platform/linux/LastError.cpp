#include "platform/LastError.h"

#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {

namespace {
// A video's frames are compressed on a thread of their own, which records its failures too.
std::mutex recordedLock;
int recordedCode = 0;
std::string recordedText;
}  // namespace

void recordError(int code, const std::string& text) {
  std::lock_guard<std::mutex> hold(recordedLock);
  recordedCode = code;
  recordedText = text;
}

int lastErrorCode() {
  std::lock_guard<std::mutex> hold(recordedLock);
  return recordedCode != 0 ? recordedCode : errno;
}

std::string lastErrorText() {
  std::lock_guard<std::mutex> hold(recordedLock);
  if (recordedCode != 0) return recordedText;
  if (errno != 0) return std::strerror(errno);
  return {};
}

void clearLastError() {
  std::lock_guard<std::mutex> hold(recordedLock);
  recordedCode = 0;
  recordedText.clear();
  errno = 0;
}

}  // namespace platform
