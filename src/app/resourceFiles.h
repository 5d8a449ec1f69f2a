#pragma once

#include <string>

// The pictures the program shows: "Play.bmp", "Pause.bmp" and the icon "scenolux.bmp".
// The build puts them next to the executable; a copy there is used first, and otherwise
// the name as it is, relative to the current directory.
std::string resourcePath(const char* name);

// The folder of the running executable, with a trailing '/'; empty when unknown.
std::string executableFolder();

// Gives the icon resource `resource` the picture of "scenolux.bmp". False, leaving the
// desktop's default icon, when the file is missing.
bool addProgramIcon(int resource);
