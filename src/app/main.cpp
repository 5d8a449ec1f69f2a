#include <cstdio>

#include "language/Diagnostics.h"

int main(int argc, char** argv) {
  openConsole();
  std::printf("Scenolux Object Oriented Rendering System\n");
  std::printf("Version %s: scenes, lights, shaders and key-frame animation in OpenGL\n", SCENOLUX_VERSION);
  std::printf("Open a .vsc scene file to begin\n\n");
  return 0;
}
