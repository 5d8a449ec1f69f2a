#pragma once

#include "diagnostics/Diagnostics.h"
#include "language/tokenReader.h"

// Scene-file reports: an error or warning block naming the reader's file, the 0-based
// line and its text, with a caret under `word` (or at the read position). Errors then
// show the "Error" box and end the program like fatalError (diagnostics/Diagnostics.h).
[[noreturn]] void reportError(tokenReader& reader, const char* word, const char* format, ...) SCENOLUX_PRINTF(3, 4);
[[noreturn]] void reportErrorHere(tokenReader& reader, const char* format, ...) SCENOLUX_PRINTF(2, 3);
// An error at the word that follows `position`, a place remembered with tell() before the
// word (usually a number) was read: its line is shown with the caret under it.
[[noreturn]] void reportErrorAt(tokenReader& reader, long position, const char* format, ...) SCENOLUX_PRINTF(3, 4);
void reportWarning(tokenReader& reader, const char* word, const char* format, ...) SCENOLUX_PRINTF(3, 4);
void reportWarningHere(tokenReader& reader, const char* format, ...) SCENOLUX_PRINTF(2, 3);
// A warning at the word that follows `position`, as reportErrorAt; the reader is back
// where it was afterwards.
void reportWarningAt(tokenReader& reader, long position, const char* format, ...) SCENOLUX_PRINTF(3, 4);
