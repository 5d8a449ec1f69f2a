#pragma once

#include <string>

// The pictures the program shows: "Play.bmp", "Pause.bmp" and the icon "scenolux.bmp".
// The build puts them next to the executable, an installation into its data folder
// (<prefix>/share/scenolux, found from the executable's own folder so that a moved
// installation still works). A copy next to the executable is used first, then one in
// the data folder, and otherwise the name as it is, relative to the current directory.
std::string resourcePath(const char* name);

// resourcePath for an executable in `programFolder` (with a trailing '/'; empty when
// unknown).
std::string resourcePathFrom(const std::string& programFolder, const char* name);

// The installed data folder as seen from the executable's folder ("../share/scenolux/").
extern const char* const dataFolderFromProgram;

// The folder of the running executable, with a trailing '/'; empty when unknown.
std::string executableFolder();

// Gives the icon resource `resource` the picture of "scenolux.bmp". False, leaving the
// desktop's default icon, when the file is missing.
bool addProgramIcon(int resource);
