/*
 * Runs programs as child processes for the tests and hands back their exit status and output.
 * childProcess forks, sends the child's output to a log file and replaces it with the program;
 * wait polls running through waitFor and kills the child when time is up. runCommand and
 * runProgram do all this in one call, reading the log before their temporary folder goes out of
 * scope. Once a child has been waited for, ended stays set, so its process number is not used
 * again.
 */
#include "programRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "support/TestSupport.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace apptest {

namespace {

// A folder for the settings of programs the tests run, made once per test process.
std::string testConfigFolder() {
  static const std::string folder = [] {
    std::string name = (std::filesystem::temp_directory_path() / ("scenolux-config-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(name);
    return name;
  }();
  return folder;
}

// The environment of this process with DISPLAY replaced (or removed when display is "").
std::vector<std::string> environmentWith(const std::string& display) {
  std::vector<std::string> result;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) result.emplace_back(*e);
  if (!display.empty()) result.push_back("DISPLAY=" + display);
  // The desktop's dialogs keep their settings in memory: no settings service is running.
  if (!std::getenv("GSETTINGS_BACKEND")) result.push_back("GSETTINGS_BACKEND=memory");
  // The program keeps its recent files under XDG_CONFIG_HOME: never the user's own.
  if (!std::getenv("XDG_CONFIG_HOME")) result.push_back("XDG_CONFIG_HOME=" + testConfigFolder());
  return result;
}

// The pointers lead into the strings themselves, so the vector must outlive the result unchanged.
// The null at the end is what execvpe stops at.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

// Starts from the test program's own path, so it works whatever the current folder is.
std::string programPath() {
  // build/<preset>/tests/test_app -> build/<preset>/src/app/scenolux
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "src" / "app" / "scenolux").string();
}

childProcess::childProcess(const std::vector<std::string>& argv, const std::string& folder, const std::string& display,
                           const std::string& log)
    : logFile(log) {
  // All memory is allocated before the fork: in the child, a lock held by another thread at that
  // moment would never be released.
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = environmentWith(display);
  std::vector<char*> argumentPointers = pointers(arguments);
  std::vector<char*> environmentPointers = pointers(environment);
  pid = fork();
  if (pid == 0) {
    // The folder changes before the log is opened, so a relative log name is taken inside it.
    // _exit skips the exit handlers and buffered output copied from the parent.
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    int out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    // In a group of its own the child does not get the signals a terminal sends to the tests'
    // group.
    setpgid(0, 0);
    execvpe(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
    _exit(127);
  }
}

childProcess::~childProcess() {
  if (pid > 0 && !ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

bool childProcess::running() {
  if (pid <= 0 || ended) return false;
  int s = 0;
  // With WNOHANG waitpid returns 0 while the child still runs. A child ended by a signal has no
  // exit code and gets -1.
  if (waitpid(pid, &s, WNOHANG) == pid) {
    ended = true;
    status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return false;
  }
  return true;
}

int childProcess::wait(std::chrono::milliseconds timeout) {
  // After a failed fork running is false at once, so this returns -1 and kill is never reached
  // with pid -1, which would signal every process it may.
  if (waitFor([&] { return !running(); }, timeout)) return status;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ended = true;
  status = -1;
  return -1;
}

std::string childProcess::log() const {
  std::error_code error;
  if (!std::filesystem::exists(logFile, error)) return "";
  return testsupport::readFile(logFile);
}

int runCommand(const std::vector<std::string>& argv, const std::string& display, std::string* output,
               std::chrono::milliseconds timeout) {
  testsupport::TempDir dir;
  childProcess child(argv, "", display, dir.file("output.txt"));
  int status = child.wait(timeout);
  if (output) *output = child.log();
  return status;
}

std::string currentDisplay() {
  const char* name = std::getenv("DISPLAY");
  return name ? name : "";
}

programRun runProgram(const std::vector<std::string>& arguments, const std::string& folder,
                      const std::string& display) {
  testsupport::TempDir logs;
  std::vector<std::string> argv{programPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  childProcess child(argv, folder, display, logs.file("log.txt"));
  int status = child.wait(std::chrono::seconds(120));
  return {status, child.log()};
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the clock, so the condition is asked at least once, even with a timeout of
    // zero.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

int countOf(const std::string& text, const std::string& needle) {
  int count = 0;
  // Occurrences do not overlap: "aa" is found twice in "aaaa". The needle must not be empty, or
  // the search would not advance.
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
  return count;
}

}  // namespace apptest
