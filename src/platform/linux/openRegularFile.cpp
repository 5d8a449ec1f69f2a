#include "platform/openRegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::FILE* openRegularFile(const char* name, std::string* why) {
  auto refuse = [why](const char* reason) -> std::FILE* {
    if (why) *why = reason;
    return nullptr;
  };
  if (!name) return refuse(std::strerror(ENOENT));
  // O_NONBLOCK: opening a pipe with no writer, or some devices, would wait here.
  int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return refuse(std::strerror(errno));
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);
    return refuse(std::strerror(error));
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return refuse(S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file");
  }
  // Reading a regular file never waits; the flag goes only to keep reads plain.
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "rb");
  if (!file) {
    int error = errno;
    close(fd);
    return refuse(std::strerror(error));
  }
  return file;
}

bool readRegularFile(const char* name, std::string& text) {
  text.clear();
  std::FILE* file = openRegularFile(name);
  if (!file) return false;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
  bool ok = !std::ferror(file);
  std::fclose(file);
  if (!ok) text.clear();
  return ok;
}

}  // namespace platform
