#pragma once

#include <string>

// Failures of the window system and of OpenGL context handling, kept until someone
// reports them. X errors arrive asynchronously: the layer installs an X error handler
// that records them instead of ending the program, and taking the record first waits
// until the server has answered every request already sent.

namespace platform {

struct LayerError {
  int code = 0;      // the X error code, or -1 for a GLX call that failed without one
  std::string text;  // one line, e.g. "BadWindow (invalid Window parameter), request X_CreateWindow"
};

// Records a failure (replacing an earlier one); it also becomes the platform's last
// error (platform/LastError.h), which the error boxes show.
void noteLayerError(int code, const std::string& text);

// Hands out the failure recorded since the last call, if any, and forgets it together
// with the platform's last error. False when nothing was recorded.
bool takeLayerError(LayerError& error);

}  // namespace platform
