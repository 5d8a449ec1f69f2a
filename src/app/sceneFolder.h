#pragma once

#include <string>

// Makes the folder of a scene file named on the command line the current directory (the
// Open dialog does the same), so that the names the file gives resolve against its own
// folder, and returns the name to open the file by: its absolute path, or, when that is
// longer than the system takes, its own name within the folder reached step by step
// along the name given. When the folder cannot be entered, the current directory stays
// and the name given is returned.
std::string enterSceneFolder(const std::string& fileName);
