#pragma once

#include <string>

// Why an FFmpeg call failed, in words: the library's last error line (which says what
// was wrong, such as "width not divisible by 2") followed by the text of its error code.

namespace platform::ffmpeg {

// Starts collecting the library's error lines instead of letting it print them; once.
void catchLibraryMessages();

// Forgets the error lines collected so far, before a call whose failure is to be explained.
void forgetLibraryMessages();

// "<last error line>: <text of code>", or just one of them when the other is missing.
std::string reason(int code);

}  // namespace platform::ffmpeg
