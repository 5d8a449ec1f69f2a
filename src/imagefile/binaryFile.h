#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/AtomicFile.h"

// One picture file opened for reading or writing, closed when the object goes.
//
// Readers never trust the sizes a file claims: they ask remaining() before they
// allocate or read, so a short or lying file cannot make them read past a buffer or
// reserve memory the file could never fill.
class binaryFile {
 public:
  binaryFile() = default;
  ~binaryFile();
  binaryFile(const binaryFile&) = delete;
  binaryFile& operator=(const binaryFile&) = delete;

  // Opens a regular file for binary reading and records its length. Anything else (a
  // directory, a pipe, a device) is refused without waiting on it; openFailure says why.
  bool open(const char* name);
  // Starts writing the file `name`: what is written goes to a temporary beside it, and
  // the file of that name stays as it was until close() (see platform/AtomicFile.h).
  bool create(const char* name);
  // Closes the file; false when a buffered write could not be completed. A file being
  // written then takes its name, all of it or, after a failure, not at all.
  bool close();
  // Closes a file being written: when complete it takes its name (as close()), otherwise
  // it is dropped and the file of that name stays as it was. True when it took the name.
  bool finish(bool complete);

  // Bytes between the read position and the end of the file.
  std::uint64_t remaining() const { return length - position; }

  // Reads exactly count bytes; false (position unknown) when fewer are there.
  bool read(void* buffer, std::size_t count);
  // Reads up to count bytes and returns how many were read.
  std::size_t readSome(void* buffer, std::size_t count);
  // Steps over count bytes; false when the file ends first.
  bool skip(std::uint64_t count);
  // True when the file still holds rows x rowBytes bytes, or ends inside the last of
  // those rows. A reader lets such a short last row leave pixels unset; a file that ends
  // earlier is not the picture its header describes.
  bool holdsRows(std::uint64_t rowBytes, std::uint64_t rows) const;

  bool write(const void* buffer, std::size_t count);

  std::FILE* handle() const { return file; }
  // The system's error number of the last open, create, write or close that failed
  // (0 when none did), and the reason a report gives ("" when none).
  int systemError() const { return lastError; }
  std::string reason() const;
  // Why the last open failed: the system's text, "is a directory" or "is not a regular file".
  const std::string& openFailure() const { return whyNotOpened; }

 private:
  std::FILE* file = nullptr;
  platform::AtomicFile written;  // open while a file is being written
  std::string writeReason;       // a rule the writing broke, when not a system error
  std::uint64_t length = 0;
  std::uint64_t position = 0;
  int lastError = 0;
  std::string whyNotOpened;
};

// Little-endian fields of BMP and TGA headers.
inline std::uint16_t readLE16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

inline std::uint32_t readLE32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void writeLE16(unsigned char* p, std::uint32_t value) {
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}

inline void writeLE32(unsigned char* p, std::uint32_t value) {
  writeLE16(p, value);
  writeLE16(p + 2, value >> 16);
}
