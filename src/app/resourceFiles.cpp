/*
 * Finds the program's picture files from the location of the running executable and loads one of
 * them as the icon. The folder comes from the /proc link and serves as a plain string prefix in
 * the search; the icon loader then opens whatever path the search returns. An unknown folder
 * travels as an empty string, which leaves just the bare name.
 */
#include "app/resourceFiles.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "imagefile/image.h"
#include "platform/WindowSystem.h"

std::string executableFolder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || self.empty()) return "";
  return self.parent_path().string() + "/";
}

// Set by the build from the installation's layout.
#ifndef SCENOLUX_DATA_FROM_BIN
#define SCENOLUX_DATA_FROM_BIN "../share/scenolux"
#endif
const char* const dataFolderFromProgram = SCENOLUX_DATA_FROM_BIN "/";

std::string resourcePathFrom(const std::string& programFolder, const char* name) {
  if (!programFolder.empty()) {
    std::error_code error;
    // With the error_code overload a candidate that cannot be examined counts as absent, so the
    // search moves on instead of throwing.
    for (const std::string& candidate :
         {programFolder + name, programFolder + dataFolderFromProgram + name})
      if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return name;
}

std::string resourcePath(const char* name) { return resourcePathFrom(executableFolder(), name); }

bool addProgramIcon(int resource) {
  std::string path = resourcePath("scenolux.bmp");
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  image picture;
  if (picture.read(path.c_str()) != 1 || picture.width <= 0 || picture.height <= 0) return false;
  // The icon's rows run from the top; the picture's from the bottom.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  // In a picture 4 rows high, row 0 goes to output row 3 and row 3 to row 0. The OR sets the top
  // byte of each pixel to 255.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      pixels[static_cast<std::size_t>(picture.height - 1 - y) * picture.width + x] =
          picture.getPixel(x, y) | 0xFF000000u;
  platform::addIconResource(resource, picture.width, picture.height, pixels.data());
  return true;
}
