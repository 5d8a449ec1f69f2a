#pragma once

#include <string>

// An X server of the program's own, for drawing where no display is at hand: an Xvfb on
// the first free display number, stopped again when the object goes (also at exit()).

namespace platform {

// True when the display that DISPLAY names answers. The connection stays open for the
// program's windows; after a failure, each call asks anew.
bool displayReachable();

class PrivateDisplay {
 public:
  PrivateDisplay() = default;
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Starts Xvfb (found on the PATH) and waits until it takes connections. False, with
  // the reason, when it cannot be started.
  bool start(std::string& reason);
  void stop();
  bool running() const { return server > 0; }
  // ":N", for DISPLAY.
  const std::string& name() const { return displayName; }

 private:
  int server = 0;  // process id
  std::string displayName;
};

}  // namespace platform
