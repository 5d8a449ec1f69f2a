#include "platform/linux/video/FfmpegReason.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace platform::ffmpeg {

namespace {

std::mutex linesLock;
std::string lastLine;

// Encoders may log from their own threads, so the line is kept under a lock. Warnings and
// notes (statistics at the end of an encoding, for example) are not the program's log.
void keepErrorLines(void* source, int level, const char* format, std::va_list args) {
  if (level > AV_LOG_ERROR) return;
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (text.empty()) return;
  std::lock_guard<std::mutex> hold(linesLock);
  lastLine = text;
  (void)source;
}

}  // namespace

void catchLibraryMessages() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(keepErrorLines); });
}

void forgetLibraryMessages() {
  std::lock_guard<std::mutex> hold(linesLock);
  lastLine.clear();
}

std::string reason(int code) {
  std::string said;
  {
    std::lock_guard<std::mutex> hold(linesLock);
    said = lastLine;
  }
  std::string codeText;
  if (code < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    codeText = text;
  }
  if (said.empty()) return codeText;
  if (codeText.empty() || said.find(codeText) != std::string::npos) return said;
  return said + ": " + codeText;
}

}  // namespace platform::ffmpeg
