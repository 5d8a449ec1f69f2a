/*
 * Reads and writes binary files through stdio streams. Reads and skips share a position and a
 * length taken at opening, so a size stated in a file can be compared with the bytes left. Output
 * goes through a separate object that gives the file its name when close commits it, and a failed
 * or abandoned file is discarded. Failures leave an error number or text behind for the caller to
 * ask for.
 */
#include "imagefile/binaryFile.h"

#include "platform/FilesRead.h"
#include "platform/openRegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

binaryFile::~binaryFile() {
  // A file being written that was not closed is incomplete: it never takes its name.
  if (written.isOpen() && file) {
    // With file set to null, the close() below returns at once and cannot commit the partial
    // output.
    std::fclose(file);
    file = nullptr;
  }
  written.discard();
  close();
}

std::string binaryFile::reason() const {
  if (!writeReason.empty()) return writeReason;
  return lastError ? std::strerror(lastError) : "";
}

bool binaryFile::open(const char* name) {
  close();
  platform::noteFileRead(name);
  whyNotOpened.clear();
  // Only regular files have a length to check sizes against (a device or a pipe
  // named like a picture would let a header claim anything, or never answer).
  file = platform::openRegularFile(name, &whyNotOpened);
  if (!file) {
    lastError = errno;
    return false;
  }
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || info.st_size < 0) {
    whyNotOpened = std::strerror(errno);
    close();
    return false;
  }
  length = static_cast<std::uint64_t>(info.st_size);
  position = 0;
  return true;
}

bool binaryFile::create(const char* name) {
  close();
  length = position = 0;
  lastError = 0;
  writeReason.clear();
  if (!written.create(name)) {
    lastError = written.error();
    writeReason = written.reason();
    return false;
  }
  // The stream gets a duplicate descriptor, so closing it leaves the one in written open for the
  // commit or discard that follows.
  int own = dup(written.descriptor());
  file = own >= 0 ? fdopen(own, "wb") : nullptr;
  if (!file) {
    lastError = errno ? errno : EMFILE;
    if (own >= 0) ::close(own);
    written.discard();
    return false;
  }
  return true;
}

bool binaryFile::close() {
  if (!file) return true;
  bool ok = std::ferror(file) == 0;
  if (!ok && lastError == 0) lastError = errno ? errno : EIO;
  // Cleared so that a number left by an earlier call is not reported as the reason fclose failed.
  errno = 0;
  if (std::fclose(file) != 0) {
    ok = false;
    if (lastError == 0) lastError = errno ? errno : EIO;
  }
  file = nullptr;
  // The commit waits for fclose, because writing out the last buffered bytes can still fail, for
  // instance on a full disk.
  if (written.isOpen()) {
    if (!ok) {
      written.discard();
    } else if (!written.commit()) {
      ok = false;
      lastError = written.error();
      writeReason = written.reason();
    }
  }
  return ok;
}

bool binaryFile::finish(bool complete) {
  if (complete) return close();
  // An incomplete file must not go through close(), which would commit it whenever the stream
  // itself had no error.
  if (file && std::ferror(file) && lastError == 0) lastError = errno ? errno : EIO;
  if (file) std::fclose(file);
  file = nullptr;
  written.discard();
  return false;
}

bool binaryFile::read(void* buffer, std::size_t count) { return readSome(buffer, count) == count; }

std::size_t binaryFile::readSome(void* buffer, std::size_t count) {
  if (!file || count == 0) return 0;
  std::size_t got = std::fread(buffer, 1, count, file);
  position += got;
  if (position > length) length = position;  // the file grew while we read it
  return got;
}

bool binaryFile::skip(std::uint64_t count) {
  // fseek accepts a target beyond the end of a file, so the bound is checked here.
  if (!file || count > remaining()) return false;
  if (count == 0) return true;  // a seek would throw away the read buffer
  if (std::fseek(file, static_cast<long>(position + count), SEEK_SET) != 0) return false;
  position += count;
  return true;
}

// Accepts a last row that is cut short but not one that is missing altogether. With 10 rows of 100
// bytes, 901 bytes left are enough (99 short), while 900 are not.
bool binaryFile::holdsRows(std::uint64_t rowBytes, std::uint64_t rows) const {
  std::uint64_t total = rowBytes * rows;
  std::uint64_t available = remaining();
  if (total == 0) return true;
  return available > 0 && (available >= total || total - available < rowBytes);
}

bool binaryFile::write(const void* buffer, std::size_t count) {
  if (!file) return false;
  if (count == 0 || std::fwrite(buffer, 1, count, file) == count) return true;
  // The first failure's number is kept; later failing writes do not replace it.
  if (lastError == 0) lastError = errno ? errno : EIO;
  return false;
}
