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

// A number read where a whole number is meant, with the word the file writes it with, so
// that a report can show the number as given (1e30, not the int it would be cut to).
struct wholeNumber {
  double value = 0;    // as read: not cut to an int, so that ranges can be tested on it
  bool whole = false;  // no fractional part, and within the range of an int
  int asInt = 0;       // the value, when it is whole
  wordBuffer written = {};
};
// Reads the next word as a number meant to be whole. False when it is no number (nothing
// is consumed then); a fraction or a number beyond an int is read, and left to the caller
// to refuse with a report at number.written.
bool readWholeNumber(tokenReader& reader, wholeNumber& number);
