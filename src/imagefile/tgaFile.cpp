// TGA files: the reader takes uncompressed and run-length pictures, colour-mapped or
// true colour (image types 1, 2, 9 and 10); the writer writes uncompressed true colour.

#include <cstdio>
#include <cstring>
#include <new>

#include "imagefile/binaryFile.h"
#include "imagefile/image.h"

namespace {

constexpr int headerSize = 18;
constexpr int colourMapped = 1;
constexpr int colourMappedRLE = 9;
constexpr int maxPacket = 128;
constexpr const char* prematureEnd = "Premature End of File Reached";
constexpr const char* mappedFailure = "Couldn't read colormapped file";

// Bytes for a depth given in bits; 15-bit colours take 2 bytes like 16-bit ones.
int bytesFor(int bits) { return (bits + 7) / 8; }

// The colour-map entry at index, or a refusal when the file stored no such entry.
const unsigned char* mapEntry(const image& picture, unsigned index) {
  if (index < static_cast<unsigned>(picture.colourMapFirst) ||
      index >= static_cast<unsigned>(picture.colourMapFirst + picture.colourMapLength))
    picture.fail("Syntax error in targa file: colormap index outside the colormap");
  return picture.colourMap.get() + index * picture.colourMapEntrySize;
}

// Run-length packets of `bytes`-byte values until count values are out; each value is
// handed to put(position, value). A packet that runs past the last value stops there.
template <typename Put>
void decodePackets(const image& picture, binaryFile& file, std::int64_t count, int bytes, const char* endMessage,
                   Put put) {
  unsigned char packet[maxPacket * 4];
  std::int64_t done = 0;
  while (done < count) {
    unsigned char head;
    if (!file.read(&head, 1)) picture.fail(endMessage);
    std::int64_t length = (head & 0x7F) + 1;
    std::int64_t used = length < count - done ? length : count - done;
    if (head < 128) {
      if (!file.read(packet, static_cast<std::size_t>(length * bytes))) picture.fail(endMessage);
      for (std::int64_t i = 0; i < used; ++i) put(done + i, packet + i * bytes);
    } else {
      if (!file.read(packet, static_cast<std::size_t>(bytes))) picture.fail(endMessage);
      for (std::int64_t i = 0; i < used; ++i) put(done + i, packet);
    }
    done += used;
  }
}

// The most values run-length packets in the rest of the file can give: every packet
// takes a header byte and at least one value and gives at most 128.
bool packetsCanHold(const binaryFile& file, std::int64_t count, int bytes) {
  std::uint64_t packets = (file.remaining() + bytes) / (bytes + 1);
  return static_cast<std::uint64_t>(count) <= packets * maxPacket;
}

}  // namespace

int image::readTGA(const char* fileName) {
  setName(fileName);
  binaryFile file;
  if (!file.open(fileName)) fail("Couldn't open targa file", file.openFailure());

  unsigned char header[headerSize];
  if (!file.read(header, sizeof header)) fail("Syntax error in targa file: couldn't read header");
  int idLength = header[0];
  int mapType = header[1];
  int type = header[2];
  int mapFirst = readLE16(header + 3);
  int mapLength = readLE16(header + 5);
  int mapEntryBits = header[7];
  int newWidth = readLE16(header + 12);
  int newHeight = readLE16(header + 14);
  int depth = header[16];

  bool mapped = type == colourMapped || type == colourMappedRLE;
  if (!mapped && type != trueColour && type != trueColourRLE) fail("Targa file not a type-1, 2, 9, or 10\n");
  if (newWidth == 0 || newHeight == 0) fail("Syntax error in targa file: width and height must be greater than 0");
  if (mapped && depth != 8) fail("Syntax error in targa file: colormap index depth is not 8 bits");
  if (!mapped && (depth == 0 || depth > 32)) fail("Syntax error in targa file: unsupported pixel depth");
  int mapEntrySize = bytesFor(mapEntryBits);
  if (mapped && (mapEntrySize == 0 || mapEntrySize > 4))
    fail("Syntax error in targa file: unsupported colormap entry size");
  int pixelSize = mapped ? mapEntrySize : bytesFor(depth);
  checkClaimedSize(newWidth, newHeight, pixelSize, "Targa pictures larger than 2 GB not supported");

  // The image ID and, in a true-colour file, a colour map come before the pixels.
  if (!file.skip(idLength)) fail("Syntax error in targa file: couldn't read header");
  if (!mapped && mapType == 1 && !file.skip(static_cast<std::uint64_t>(mapLength) * mapEntrySize)) fail(prematureEnd);

  pixels.reset();
  width = height = size = 0;
  clearColourMap();
  kind = type;
  std::int64_t count = static_cast<std::int64_t>(newWidth) * newHeight;

  if (mapped) {
    // Entries are kept at their own index, so the buffer holds first + length of them.
    colourMapEntrySize = mapEntrySize;
    colourMapFirst = mapFirst;
    colourMapLength = mapLength;
    colourMapSize = (mapFirst + mapLength) * mapEntrySize;
    colourMap.reset(new (std::nothrow) unsigned char[colourMapSize]());
    if (!colourMap) fail("Couldn't allocate memory for the image");
    if (!file.read(colourMap.get() + mapFirst * mapEntrySize, static_cast<std::size_t>(mapLength) * mapEntrySize))
      fail(mappedFailure);

    auto put = [this](std::int64_t position, const unsigned char* index) {
      std::memcpy(pixels.get() + position * bytesPerPixel, mapEntry(*this, *index), bytesPerPixel);
    };
    if (type == colourMapped) {
      if (!file.holdsRows(newWidth, newHeight)) fail(mappedFailure);
      std::unique_ptr<unsigned char[]> indices(new (std::nothrow) unsigned char[count]);
      if (!indices) fail("Couldn't allocate memory for the image");
      std::size_t got = file.readSome(indices.get(), count);
      allocatePixels(newWidth, newHeight, mapEntrySize);
      for (std::size_t i = 0; i < got; ++i) put(i, indices.get() + i);  // a short last row stays 0
    } else {
      if (!packetsCanHold(file, count, 1)) fail(mappedFailure);
      allocatePixels(newWidth, newHeight, mapEntrySize);
      decodePackets(*this, file, count, 1, mappedFailure, put);
    }
    kind = trueColour;
  } else if (type == trueColour) {
    if (!file.holdsRows(static_cast<std::uint64_t>(newWidth) * pixelSize, newHeight)) fail(prematureEnd);
    allocatePixels(newWidth, newHeight, pixelSize);
    file.readSome(pixels.get(), size);
    if (std::ferror(file.handle())) fail("Improperly formatted image data");
  } else {
    if (!packetsCanHold(file, count, pixelSize)) fail(prematureEnd);
    allocatePixels(newWidth, newHeight, pixelSize);
    decodePackets(*this, file, count, pixelSize, prematureEnd,
                  [this](std::int64_t position, const unsigned char* value) {
                    std::memcpy(pixels.get() + position * bytesPerPixel, value, bytesPerPixel);
                  });
  }
  return 1;
}

int image::writeTGA(const char* fileName) {
  if (kind != trueColour && kind != trueColourRLE) {
    char message[400];
    std::snprintf(message, sizeof message, "%s is a colormapped file\n%s", fileName,
                  "WriteTGATgaFile can't write it as a type-2 file\n");
    failWrite(message, fileName);
  }
  if (!hasPixels()) failWrite("Image has no pixels to write", fileName);
  if (width > maxSide || height > maxSide)
    failWrite("Images larger than 65535 pixels a side can't be written as targa files", fileName);

  unsigned char header[headerSize] = {0, 0, 2};
  writeLE16(header + 8, 256);   // x origin
  writeLE16(header + 10, 400);  // y origin
  writeLE16(header + 12, width);
  writeLE16(header + 14, height);
  header[16] = static_cast<unsigned char>(8 * bytesPerPixel);
  header[17] = bytesPerPixel == 4 ? 8 : 0;  // alpha bits

  binaryFile file;
  if (!file.create(fileName)) failWrite("Couldn't create file", fileName, file.reason());
  bool ok = file.write(header, sizeof header) &&
            file.write(pixels.get(), static_cast<std::size_t>(width) * height * bytesPerPixel);
  if (!file.finish(ok)) failWrite("Couldn't write file", fileName, file.reason());
  return 1;
}
