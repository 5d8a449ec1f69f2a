#include "platform/Terminal.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace platform {

void setupConsole(const char* title) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  // Keep iostreams and stdio writing in the order the program wrote.
  std::ios::sync_with_stdio(true);
  if (isatty(STDOUT_FILENO)) std::printf("\033]0;%s\007", title);
}

bool consoleIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace platform
