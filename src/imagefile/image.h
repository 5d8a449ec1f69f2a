#pragma once

#include <cstdint>
#include <memory>
#include <string>

// An in-memory picture, read from and written to BMP, TGA, PNG and JPEG files.
//
// Pixels are stored row after row with no padding, blue first: a 4-byte pixel is
// blue, green, red, alpha and a 3-byte pixel blue, green, red (OpenGL's GL_BGRA and
// GL_BGR). Row 0 is the bottom row of the picture: BMP and TGA files store it first,
// so their rows stay in file order; PNG and JPEG files store the top row first and are
// turned over when read and written, so every format gives the same picture.
//
// Every read or write failure ends the program through fatalError (see
// diagnostics/Diagnostics.h), naming the file and whether it was being read or written.
class image {
 public:
  static constexpr int nameSize = 80;
  // Largest width or height any reader accepts (TGA's 16-bit fields), and the largest
  // pixel buffer (its length must fit `size`).
  static constexpr std::int32_t maxSide = 65535;
  static constexpr std::int64_t maxBytes = INT32_MAX;

  // TGA image-type codes kept in `kind`.
  static constexpr std::int32_t trueColour = 2;
  static constexpr std::int32_t trueColourRLE = 10;

  image() = default;
  // Allocates a black, transparent width x height picture when both are above 0.
  image(int width, int height);
  image(const image&) = delete;
  image& operator=(const image&) = delete;
  image(image&&) = default;
  image& operator=(image&&) = default;

  // Replaces the pixels by width x height zeroed 4-byte pixels (kind 2) and drops any colour map.
  void allocate(int width, int height);

  // Read or write the file in the format its extension names (".bmp", ".tga", ".png",
  // ".jpg" or ".jpeg", in any case). 1 when done; 0, touching nothing, for any other extension.
  int read(const char* fileName);
  int write(const char* fileName);
  // True when read and write know the format the name's extension asks for.
  static bool knowsFormat(const char* fileName);

  // One format each; every failure ends the program, so they return 1.
  int readBMP(const char* fileName);
  int writeBMP(const char* fileName);  // always 24 bits per pixel
  int readTGA(const char* fileName);
  int writeTGA(const char* fileName);  // uncompressed true colour (type 2)
  int readPNG(const char* fileName);
  int writePNG(const char* fileName);
  int readJPEG(const char* fileName);
  int writeJPEG(const char* fileName);

  // The pixel at column x, row y as 0xAARRGGBB (in memory: blue, green, red, alpha).
  // Pixels of fewer than 4 bytes have alpha 255; 2-byte pixels are TGA's 5-5-5 and
  // 1-byte pixels are grey. Outside the picture the result is 0.
  std::uint32_t getPixel(int x, int y) const;
  // Stores blue, green and red of 0xAARRGGBB, and alpha too in 4-byte pixels.
  // Outside the picture nothing is stored.
  void setPixel(int x, int y, std::uint32_t value);

  // The plausibility check every reader makes on the size a file's header claims,
  // before it allocates anything: at most maxSide pixels a side and maxBytes of pixels
  // of bytesPerPixel bytes (else it fails with tooLarge), at most sideLimit a side (else
  // it fails naming both sizes), and, when the format's densest
  // coding is given as mostPixelsPerByte, no more pixels than fileBytes can code (else
  // "Premature end of file reached"). Readers whose rows are checked exactly against the
  // file leave mostPixelsPerByte 0.
  void checkClaimedSize(std::int64_t claimedWidth, std::int64_t claimedHeight, int claimedBytesPerPixel,
                        const char* tooLarge, std::uint64_t fileBytes = 0, std::uint64_t mostPixelsPerByte = 0) const;

  // Reports "<message>\nWhile trying to read file '<name>'" and ends the program.
  [[noreturn]] void fail(const char* message) const;
  // The same with the reason after the name: "... '<name>': <reason>".
  [[noreturn]] void fail(const char* message, const std::string& reason) const;

  // The largest width and height a reader accepts for this picture, checked with the
  // size the file claims before anything is decoded: a texture sets it to the largest
  // texture OpenGL takes. At most maxSide.
  std::int32_t sideLimit = maxSide;

  char name[nameSize] = {};  // the file last read, for messages
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bytesPerPixel = 4;
  std::int32_t kind = trueColour;
  std::unique_ptr<unsigned char[]> pixels;
  std::int32_t size = 0;                       // bytes in pixels
  std::unique_ptr<unsigned char[]> colourMap;  // of the last colour-mapped TGA read
  std::int32_t colourMapSize = 0;
  std::int32_t colourMapEntrySize = 0;
  std::int32_t colourMapFirst = 0;
  std::int32_t colourMapLength = 0;

 private:
  void setName(const char* fileName);
  // Replaces the pixels by zeroed ones; ends the program when they cannot be had.
  void allocatePixels(int newWidth, int newHeight, int newBytesPerPixel);
  void clearColourMap();
  // True when width, height and bytesPerPixel describe the pixels that are there.
  bool hasPixels() const;
  // The pixel at index as blue, green, red, alpha.
  void pixelBGRA(std::int64_t index, unsigned char out[4]) const;
  // Rows turned into 3-byte (or, when alpha, 4-byte) blue-first pixels for the writers.
  std::unique_ptr<unsigned char[]> convertedRows(int outBytesPerPixel) const;
  [[noreturn]] static void failFile(const char* message, const char* fileName);
  // A writer's failure: "<message>\nWhile trying to write file '<name>'", followed by
  // ": " and the reason when there is one (the system's, see binaryFile::reason).
  [[noreturn]] static void failWrite(const char* message, const char* fileName, const std::string& reason = "");
};
