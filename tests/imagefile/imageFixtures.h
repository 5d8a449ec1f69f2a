#pragma once

// Small picture files built byte by byte, and a way to see what a refused file reports.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "imagefile/image.h"
#include "support/ErrorCapture.h"
#include "support/TestSupport.h"

namespace fixtures {

class bytes {
 public:
  bytes& u8(unsigned v) {
    data.push_back(static_cast<char>(v));
    return *this;
  }
  bytes& u16(unsigned v) { return u8(v & 0xFF).u8(v >> 8 & 0xFF); }
  bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  bytes& text(const std::string& s) {
    data += s;
    return *this;
  }
  bytes& fill(std::size_t count, unsigned v) {
    data.append(count, static_cast<char>(v));
    return *this;
  }
  std::size_t size() const { return data.size(); }
  operator std::string() const { return data; }

 private:
  std::string data;
};

// A BMP file: header fields, what lies between header and pixels (colour table, masks),
// and the rows as stored (padding included).
struct bmpFile {
  std::uint32_t headerSize = 40;  // 12 gives a core header
  std::int32_t width = 1;
  std::int32_t height = 1;
  unsigned bitCount = 24;
  std::uint32_t compression = 0;
  std::string headerTail = {};  // bytes after the 40 standard ones (larger headers)
  std::string between = {};
  std::string rows = {};
  std::int64_t offsetChange = 0;  // added to the pixel-data offset

  std::string make() const {
    std::uint32_t offset = static_cast<std::uint32_t>(14 + headerSize + between.size() + offsetChange);
    bytes b;
    b.text("BM").u32(static_cast<std::uint32_t>(14 + headerSize + between.size() + rows.size())).u16(0).u16(0);
    b.u32(offset).u32(headerSize);
    if (headerSize == 12) {
      b.u16(width & 0xFFFF).u16(height & 0xFFFF).u16(1).u16(bitCount);
    } else {
      b.u32(width).u32(height).u16(1).u16(bitCount).u32(compression).u32(rows.size());
      b.u32(2835).u32(2835).u32(0).u32(0).text(headerTail);
    }
    return std::string(b) + between + rows;
  }
};

// A TGA file: the 18 header bytes, then body as stored (ID, colour map, pixels or packets).
struct tgaFile {
  unsigned idLength = 0;
  unsigned mapType = 0;
  unsigned type = 2;
  unsigned mapFirst = 0;
  unsigned mapLength = 0;
  unsigned mapBits = 0;
  unsigned width = 1;
  unsigned height = 1;
  unsigned depth = 32;
  unsigned descriptor = 8;
  std::string body = {};

  std::string make() const {
    bytes b;
    b.u8(idLength).u8(mapType).u8(type).u16(mapFirst).u16(mapLength).u8(mapBits);
    b.u16(0).u16(0).u16(width).u16(height).u8(depth).u8(descriptor);
    return std::string(b) + body;
  }
};

inline std::vector<unsigned char> pixelBytes(const image& picture) {
  if (!picture.pixels) return {};
  return std::vector<unsigned char>(picture.pixels.get(), picture.pixels.get() + picture.size);
}

// Runs f with errors unwinding instead of exiting; returns what the error printed, or
// "(no error)" when f returned.
inline std::string errorOf(const std::function<void()>& f) {
  std::string printed;
  return testsupport::endsInError(f, &printed) ? printed : "(no error)";
}

// What image::fail prints for a message and a file, and the reason when there is one.
inline std::string failText(const std::string& message, const std::string& file, const std::string& reason = "") {
  return message + "\nWhile trying to read file '" + file + "'" + (reason.empty() ? "" : ": " + reason) + "\n";
}

// What a writer prints when it fails: the message, the file, and the system's reason.
inline std::string writeFailText(const std::string& message, const std::string& file, const std::string& reason = "") {
  return message + "\nWhile trying to write file '" + file + "'" + (reason.empty() ? "" : ": " + reason) + "\n";
}

}  // namespace fixtures
