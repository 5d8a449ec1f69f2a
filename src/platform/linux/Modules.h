#pragma once

#include <string>

// The platform's own modules: parts of this layer built as shared objects of their own
// (the video encoder over FFmpeg, the dialogs over GTK) and loaded on first use, so that
// a run that needs neither starts without their libraries.
//
// An installed program finds them in its library folder as seen from its own folder (an
// installation moved as a whole still finds them); a program run from the build tree
// finds them where the build put them.

namespace platform::detail {

// The module's handle (loaded once, then kept for the rest of the run), or null with the
// loader's reason in `why`.
void* loadModule(const char* name, std::string& why);

// The module's entry point called `symbol`, or null with the reason in `why`.
void* moduleEntry(const char* name, const char* symbol, std::string& why);

}  // namespace platform::detail
