#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Running the real scenolux program (and helpers such as xdotool) as child processes.
namespace apptest {

// The scenolux executable built next to this test program.
std::string programPath();

// A child process with its standard output and error going to a log file.
class childProcess {
 public:
  // argv[0] is the program; display is the value of DISPLAY ("" removes it).
  childProcess(const std::vector<std::string>& argv, const std::string& folder, const std::string& display,
               const std::string& logFile);
  ~childProcess();  // kills the process when it is still running
  childProcess(const childProcess&) = delete;
  childProcess& operator=(const childProcess&) = delete;

  bool running();
  // The exit status, or -1 when the process had not ended after `timeout` (it is then
  // killed) or ended through a signal.
  int wait(std::chrono::milliseconds timeout);
  std::string log() const;
  pid_t id() const { return pid; }

 private:
  pid_t pid = -1;
  bool ended = false;
  int status = -1;
  std::string logFile;
};

// Runs a command to its end; its standard output goes to *output. The exit status, or -1
// after a time-out.
int runCommand(const std::vector<std::string>& argv, const std::string& display, std::string* output,
               std::chrono::milliseconds timeout = std::chrono::seconds(30));

// The DISPLAY of this process ("" when it has none).
std::string currentDisplay();

// Runs scenolux with the arguments in `folder` to its end (at most two minutes): its exit
// status (-1 after the time-out) and everything it printed.
struct programRun {
  int status;
  std::string log;
};
programRun runProgram(const std::vector<std::string>& arguments, const std::string& folder,
                      const std::string& display = currentDisplay());

// Asks again every 20 ms until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// How often `needle` occurs in `text`.
int countOf(const std::string& text, const std::string& needle);

}  // namespace apptest
