#pragma once

#include "geometry/vector4.h"

class tokenReader;

// Numbers of the off-screen map blocks (shadow and environment maps). A missing number
// ends the program with `missing`, the caret where the number should be; a negative one
// with `negative`, the caret under the number. An int must be a whole number as well
// (1.5 is not read as 1, while 25e1 is 250): any other is reported as a negative one.
void readNonNegative(tokenReader& reader, int& value, const char* missing, const char* negative);
void readNonNegative(tokenReader& reader, float& value, const char* missing, const char* negative);
// A pBuffer slot: a whole number from 0 to offscreenContext::slotCount - 1. A missing
// number ends the program with `missing`, any other with `outOfRange`.
void readSlot(tokenReader& reader, int& slot, const char* missing, const char* outOfRange);

// Reads a number meant to be whole: false (nothing consumed) when no number follows.
// `value` gets it truncated toward zero and kept within int; `whole` says whether it was
// a whole number that fits an int as it is.
bool readWholeNumber(tokenReader& reader, int& value, bool& whole);

// x, y and z, and w when a fourth number follows (1 when none does). Fewer than three
// numbers end the program with `missing`.
void readPoint(tokenReader& reader, vector4& point, const char* missing);
