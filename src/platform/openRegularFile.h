#pragma once

#include <cstdio>
#include <string>

// Opening a named file for reading, only when it is a regular file.
//
// The type is checked on the opened file itself, and the opening does not wait: a pipe
// named like a scene or a picture would otherwise hold the program until something
// writes into it, and a device such as /dev/zero never ends. So a file that is swapped
// for a pipe between a check by name and the opening is refused too.

namespace platform {

// The file opened for binary reading, or nullptr with the reason in `why` (when given):
// the system's text when it cannot be opened ("No such file or directory",
// "Permission denied"), "is a directory", or "is not a regular file" for pipes,
// devices and sockets.
std::FILE* openRegularFile(const char* name, std::string* why = nullptr);

// The whole of a regular file into text; false, with text empty, when it cannot be
// opened (as above) or read to its end.
bool readRegularFile(const char* name, std::string& text);

}  // namespace platform
