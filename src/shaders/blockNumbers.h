#pragma once

#include "geometry/vector4.h"

class tokenReader;

// Numbers of the off-screen map blocks (shadow and environment maps). A missing number
// ends the program with `missing`, the caret where the number should be; a negative one
// with `negative`, the caret under the number.
void readNonNegative(tokenReader& reader, int& value, const char* missing, const char* negative);
void readNonNegative(tokenReader& reader, float& value, const char* missing, const char* negative);

// x, y and z, and w when a fourth number follows (1 when none does). Fewer than three
// numbers end the program with `missing`.
void readPoint(tokenReader& reader, vector4& point, const char* missing);
