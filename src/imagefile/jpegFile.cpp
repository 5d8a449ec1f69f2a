// JPEG files through libjpeg-turbo: pictures read as 4-byte pixels with alpha 255 and
// write without alpha at quality 90.
//
// libjpeg reports errors by calling error_exit, which must not return; ours jumps
// back to the function that started the work. Those functions keep nothing with a
// destructor between setjmp and the jump, and their callers clean up.

#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h uses FILE and size_t without including their headers.
#include <jpeglib.h>

#include "imagefile/binaryFile.h"
#include "imagefile/image.h"

namespace {

constexpr int quality = 90;

// Every 8 x 8 block of a Huffman-coded picture takes at least one bit of the file (its
// first scan codes each block's DC difference), so a header claiming more pixels than
// that cannot be backed by the file. libjpeg reads a short file to its end as well as it
// can, so without this a few bytes could make the reader allocate gigabytes.
constexpr std::uint64_t maxPixelsPerFileByte = 64 * 8;

struct jpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jumpOnError(j_common_ptr info) {
  jpegErrors* errors = reinterpret_cast<jpegErrors*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void ignoreMessage(j_common_ptr, int) {}  // corrupt-data warnings: the picture is read as well as it can be

void setUpErrors(jpegErrors& errors) {
  jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jumpOnError;
  errors.manager.emit_message = ignoreMessage;
  errors.message[0] = '\0';
}

struct jpegReader {
  jpeg_decompress_struct info;
  jpegErrors errors;
  bool created = false;
  ~jpegReader() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

struct jpegWriter {
  jpeg_compress_struct info;
  jpegErrors errors;
  bool created = false;
  ~jpegWriter() {
    if (created) jpeg_destroy_compress(&info);
  }
};

// Reads the header; false (with the library's message) when it is not a JPEG file.
bool readHeader(jpegReader& reader, std::FILE* file) {
  setUpErrors(reader.errors);
  reader.info.err = &reader.errors.manager;
  if (setjmp(reader.errors.jump)) return false;
  jpeg_create_decompress(&reader.info);
  reader.created = true;
  jpeg_stdio_src(&reader.info, file);
  jpeg_read_header(&reader.info, TRUE);
  reader.info.out_color_space = JCS_EXT_BGRA;
  return true;
}

// Decodes into width x height blue-first 4-byte pixels, the bottom row first.
bool decode(jpegReader& reader, unsigned char* pixels) {
  if (setjmp(reader.errors.jump)) return false;
  jpeg_start_decompress(&reader.info);
  if (reader.info.output_components != 4) {
    std::strcpy(reader.errors.message, "unsupported colour space");
    return false;
  }
  std::size_t stride = static_cast<std::size_t>(reader.info.output_width) * 4;
  while (reader.info.output_scanline < reader.info.output_height) {
    JSAMPROW row = pixels + (reader.info.output_height - 1 - reader.info.output_scanline) * stride;
    jpeg_read_scanlines(&reader.info, &row, 1);
  }
  jpeg_finish_decompress(&reader.info);
  return true;
}

bool encode(jpegWriter& writer, std::FILE* file, const unsigned char* pixels, int width, int height, int bytes) {
  setUpErrors(writer.errors);
  writer.info.err = &writer.errors.manager;
  if (setjmp(writer.errors.jump)) return false;
  jpeg_create_compress(&writer.info);
  writer.created = true;
  jpeg_stdio_dest(&writer.info, file);
  writer.info.image_width = static_cast<JDIMENSION>(width);
  writer.info.image_height = static_cast<JDIMENSION>(height);
  writer.info.input_components = bytes;
  writer.info.in_color_space = bytes == 4 ? JCS_EXT_BGRX : JCS_EXT_BGR;
  jpeg_set_defaults(&writer.info);
  jpeg_set_quality(&writer.info, quality, TRUE);
  jpeg_start_compress(&writer.info, TRUE);
  std::size_t stride = static_cast<std::size_t>(width) * bytes;
  while (writer.info.next_scanline < writer.info.image_height) {
    JSAMPROW row =
        const_cast<unsigned char*>(pixels) + (writer.info.image_height - 1 - writer.info.next_scanline) * stride;
    jpeg_write_scanlines(&writer.info, &row, 1);
  }
  jpeg_finish_compress(&writer.info);
  return true;
}

}  // namespace

int image::readJPEG(const char* fileName) {
  setName(fileName);
  binaryFile file;
  if (!file.open(fileName)) fail("Couldn't open JPEG file", file.openFailure());
  std::uint64_t fileSize = file.remaining();

  char message[JMSG_LENGTH_MAX + 40];
  jpegReader reader;
  if (!readHeader(reader, file.handle())) {
    std::snprintf(message, sizeof message, "Syntax error in JPEG file: %s", reader.errors.message);
    fail(message);
  }
  std::int64_t newWidth = reader.info.image_width, newHeight = reader.info.image_height;
  checkClaimedSize(newWidth, newHeight, 4, "JPEG pictures larger than 65535 pixels a side or 2 GB not supported",
                   fileSize, maxPixelsPerFileByte);
  allocate(static_cast<int>(newWidth), static_cast<int>(newHeight));
  if (!decode(reader, pixels.get())) {
    std::snprintf(message, sizeof message, "Syntax error in JPEG file: %s", reader.errors.message);
    fail(message);
  }
  return 1;
}

int image::writeJPEG(const char* fileName) {
  if (!hasPixels()) failWrite("Image has no pixels to write", fileName);
  std::unique_ptr<unsigned char[]> converted;
  const unsigned char* rows = pixels.get();
  if (bytesPerPixel < 3) {
    converted = convertedRows(3);
    rows = converted.get();
  }
  int bytes = bytesPerPixel == 4 ? 4 : 3;

  binaryFile file;
  if (!file.create(fileName)) failWrite("Couldn't create file", fileName, file.reason());
  jpegWriter writer;
  bool ok = encode(writer, file.handle(), rows, width, height, bytes);
  if (!file.finish(ok)) failWrite("Couldn't write file", fileName, file.reason());
  return 1;
}
