#pragma once

#include <cstddef>

#include "language/tokenReader.h"

// What every reader of a scene-file block does with its words: compare them with the
// keywords of its table, read the numbers that follow, and keep each word in a buffer of
// one size, so that all blocks cut an overlong word at the same length.

// A word buffer: words of up to tokenReader::wordSize - 1 bytes are kept whole.
using wordBuffer = char[tokenReader::wordSize];

// The word matches a keyword that only has to begin it (a prefix keyword). Inline: the
// block readers compare every word they read with several keywords.
inline bool startsWith(const char* word, const char* prefix) {
  for (; *prefix; ++word, ++prefix)
    if (*word != *prefix) return false;
  return true;
}
// The word is the keyword itself (a whole-word keyword).
inline bool equals(const char* word, const char* keyword) {
  for (; *word == *keyword; ++word, ++keyword)
    if (!*word) return true;
  return false;
}

// Reads count required numbers (a missing one ends the program with reportErrorHere and
// the message), then up to `optional` more, which keep the values already in out when
// they are missing. Nothing is stored before all the required numbers have been read.
void readNumbers(tokenReader& reader, float* out, int count, const char* message, int optional = 0);
// r g b and an optional alpha that is 1 when it is missing.
void readColor(tokenReader& reader, float (&rgba)[4], const char* message);
