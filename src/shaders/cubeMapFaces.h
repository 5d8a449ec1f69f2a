#pragma once

#include <string>

// The six faces of a cube map, given as the texture slots 0 to 5 of a block: +x, -x, +y,
// -y, +z, -z. OpenGL draws nothing of a cube map whose faces are not all there, square
// and of one size, and says nothing about it: these checks name the face at fault.
namespace cubeMapFaces {

constexpr int count = 6;

// "+x", "-x", "+y", "-y", "+z" or "-z" for slots 0 to 5.
const char* faceName(int slot);

// What is wrong with the files of a cube map's block: files[slot] is empty where the
// block gives no file. "" when every face has its file and no other slot has one.
std::string filesProblem(const char* const* files, int slots);

// What is wrong with face `slot` (file `file`) of width x height texels, when face 0 is
// firstWidth x firstHeight: "" when it is square and as large as face 0.
std::string sizeProblem(int slot, const char* file, int width, int height, int firstWidth, int firstHeight);

}  // namespace cubeMapFaces
