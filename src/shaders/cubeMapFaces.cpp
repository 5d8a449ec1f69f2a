/*
 * Checks the files and sizes of a cube map's faces and words the first problem found as a message,
 * an empty string meaning none. filesProblem() looks at which slots are filled, sizeProblem() at
 * one loaded face against face 0.
 */
#include "shaders/cubeMapFaces.h"

#include <cstdio>

namespace cubeMapFaces {

const char* faceName(int slot) {
  static const char* const names[count] = {"+x", "-x", "+y", "-y", "+z", "-z"};
  // Slots outside 0 to 5 get "none", so the array is not read out of bounds.
  return slot >= 0 && slot < count ? names[slot] : "none";
}

std::string filesProblem(const char* const* files, int slots) {
  // Missing faces come before surplus files: with slot 5 empty and slot 6 filled, the message is
  // about -z.
  for (int slot = 0; slot < count && slot < slots; ++slot) {
    // Reads the first character, so an unused slot must hold an empty string, not a null pointer.
    if (!files[slot][0]) {
      char text[256];
      std::snprintf(text, sizeof text,
                    "The cube map has no %s face: give it as texture slot %d (the faces +x, -x, +y, -y, +z, -z "
                    "are slots 0 to 5)",
                    faceName(slot), slot);
      return text;
    }
  }
  for (int slot = count; slot < slots; ++slot) {
    if (files[slot][0]) {
      char text[1024];
      std::snprintf(text, sizeof text,
                    "Texture slot %d (%s) is no face of the cube map: its six faces are slots 0 to 5", slot,
                    files[slot]);
      return text;
    }
  }
  return "";
}

std::string sizeProblem(int slot, const char* file, int width, int height, int firstWidth, int firstHeight) {
  char text[1024];
  if (width != height) {
    std::snprintf(text, sizeof text,
                  "Cube map face %s (slot %d), %s, is %d x %d as a texture: the faces of a cube map must be square",
                  faceName(slot), slot, file, width, height);
    return text;
  }
  // Face 0 is the reference and is tested for squareness alone. Slot 3 at 256 x 256 against a
  // first face of 512 x 512 is reported as -y.
  if (slot > 0 && (width != firstWidth || height != firstHeight)) {
    std::snprintf(
        text, sizeof text,
        "Cube map face %s (slot %d), %s, is %d x %d as a texture but face +x is %d x %d: the faces of a cube map "
        "must all be the same size",
        faceName(slot), slot, file, width, height, firstWidth, firstHeight);
    return text;
  }
  return "";
}

}  // namespace cubeMapFaces
