#pragma once

#include <string>
#include <vector>

// The files the program has read (or tried to read): scene and include files, pictures,
// GLSL sources. Whoever opens a file for reading notes its name here; the window's
// watch for changes asks which files a scene depended on.

namespace platform {

// Notes a file by its absolute path (a relative name is taken against the current
// directory now, as the opening does).
void noteFileRead(const char* name);
// The files noted since the last forgetFilesRead, each once, in the order first noted.
std::vector<std::string> filesRead();
void forgetFilesRead();

}  // namespace platform
