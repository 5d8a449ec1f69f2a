#pragma once

// The console is the terminal the program was started from.

namespace platform {

// Makes standard output and error unbuffered and, when standard output is a
// terminal, sets the terminal's title.
void setupConsole(const char* title);

// True when standard output is a terminal, where a line can be written over in place.
bool consoleIsTerminal();

}  // namespace platform
