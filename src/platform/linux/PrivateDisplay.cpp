/*
 * Runs an Xvfb server as a child process for programs that need a display of their own. After the
 * fork, start reads the display number from a pipe and turns it into a name such as :99, while
 * stop ends the child and reaps it. The process id in server is the shared state: zero or less
 * means there is nothing to stop.
 */
#include "platform/PrivateDisplay.h"

#include "platform/linux/X11Display.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform {

bool displayReachable() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  return tryX11Display();
}

PrivateDisplay::~PrivateDisplay() { stop(); }

void PrivateDisplay::stop() {
  if (server <= 0) return;
  kill(server, SIGTERM);
  int status = 0;
  // Blocks until the server has exited, so no zombie process remains.
  waitpid(server, &status, 0);
  server = 0;
  displayName.clear();
}

bool PrivateDisplay::start(std::string& reason) {
  if (running()) return true;
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) {
    reason = std::string("no pipe: ") + std::strerror(errno);
    return false;
  }
  pid_t parent = getpid();
  pid_t child = fork();
  if (child < 0) {
    reason = std::string("cannot start a process: ") + std::strerror(errno);
    close(channel[0]);
    close(channel[1]);
    return false;
  }
  if (child == 0) {
    // The server goes when the program does, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal would ever come, so a changed parent
    // ends the child here.
    if (getppid() != parent) _exit(127);
    int quiet = open("/dev/null", O_RDWR);
    if (quiet >= 0) {
      dup2(quiet, 0);
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    // Xvfb writes the display number it found free on this descriptor.
    int report = dup(channel[1]);
    std::string fd = std::to_string(report);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "+extension", "GLX", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end closed, read reports end of file if the child dies, instead of
  // waiting out the deadline.
  close(channel[1]);
  server = child;
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    // The remaining time is worked out anew for each byte, so the 20 seconds cover the whole
    // number.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd wait{channel[0], POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    ssize_t got = read(channel[0], &c, 1);
    if (got <= 0 || c == '\n') break;
    number += c;
  }
  close(channel[0]);
  if (number.empty()) {
    int status = 0;
    bool ended = waitpid(server, &status, WNOHANG) == server;
    reason = ended && WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "Xvfb is not installed" : "Xvfb did not start";
    // The child is already reaped and its id may be reused, so clearing it keeps stop from
    // signalling another process.
    if (ended) server = 0;
    stop();
    return false;
  }
  displayName = ":" + number;
  return true;
}

}  // namespace platform
