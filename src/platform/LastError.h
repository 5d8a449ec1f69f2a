#pragma once

#include <string>

// The platform's "last error": the most recent X or GL failure the layer recorded,
// or, when none is recorded, the C library's errno.

namespace platform {

// Records a failure of the window system or OpenGL (replaces any earlier one).
void recordError(int code, const std::string& text);

// The recorded code, or errno when nothing is recorded (0 when neither is set).
int lastErrorCode();

// The recorded text, or the text of errno; empty when neither is set.
std::string lastErrorText();

// Forgets the recorded failure and sets errno to 0.
void clearLastError();

}  // namespace platform
