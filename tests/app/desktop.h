#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace platform {
class PrivateDisplay;
}

namespace apptest {

// The title of the program's main window, as a pattern for waitForWindow.
inline const char* const mainTitle = "^Object Oriented Rendering with OpenGL$";

// Where a window is on the screen and how large it is.
struct windowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// Looks at and works the windows of a test's private X display through xdotool, as a
// user would with the mouse and the keyboard.
class desktop {
 public:
  explicit desktop(const platform::PrivateDisplay& server) : server(server) {}

  // Runs xdotool with the arguments and gives what it printed (a failure fails the test).
  std::string xdotool(const std::vector<std::string>& arguments,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

  // Waits until a window whose name matches the pattern is shown and gives its id.
  std::string waitForWindow(const std::string& pattern,
                            std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

  windowGeometry geometryOf(const std::string& window) const;

  // The windows shown directly on the root window (top-level windows and open menus).
  std::vector<std::string> topWindows() const;
  // Of those, the ones without a name: the questions dialogs ask, which have no title
  // (and the root window itself).
  std::vector<std::string> untitledWindows() const;

 private:
  std::vector<std::string> windowsAtTop(const std::vector<std::string>& nameFilter) const;

  const platform::PrivateDisplay& server;
};

}  // namespace apptest
