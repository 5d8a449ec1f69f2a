#pragma once

#include <string>

// The GLSL programs that could not be built in this run: a shader that did not compile or
// a program that did not link. glslShader notes each failure once, when it builds its
// program; the console has the whole log by then. A batch run ends with status 1 when
// there were any, and the window, while watching, shows the last ones in place of the
// picture like an error in the scene file.
class glslFailures {
 public:
  // One failure: text for the window, the GLSL file's name first and the driver's line.
  static void note(const std::string& text);
  // Failures noted since the program started.
  static int count();
  // The texts of the failures noted since the last take (blank lines between them), and
  // none kept; "" when there were none.
  static std::string take();

  // The first line of a compiler's or linker's log that tells of an error, or its first
  // line that is not empty; "" for an empty log.
  static std::string driverLine(const std::string& log);
};
