#pragma once

#include <unistd.h>

#include <string>

namespace testsupport {

// A fresh directory under the system's temporary folder, removed with its contents
// when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return dir; }
  // Writes text (bytes as given) to a file in the directory and returns its path.
  std::string write(const std::string& name, const std::string& contents) const;
  std::string file(const std::string& name) const { return dir + "/" + name; }

 private:
  std::string dir;
};

std::string readFile(const std::string& path);

// Ends the test process (SIGALRM) when the scope is still not left after `seconds`: a
// test of something that could block for ever fails instead of holding the run.
class hangGuard {
 public:
  explicit hangGuard(unsigned seconds) { alarm(seconds); }
  ~hangGuard() { alarm(0); }
  hangGuard(const hangGuard&) = delete;
  hangGuard& operator=(const hangGuard&) = delete;
};

// Runs fn with standard output (file descriptor 1) captured and returns what it printed.
template <typename Fn>
std::string captureStdout(Fn&& fn);

std::string captureStdoutImpl(void (*call)(void*), void* context);

template <typename Fn>
std::string captureStdout(Fn&& fn) {
  return captureStdoutImpl([](void* c) { (*static_cast<Fn*>(c))(); }, &fn);
}

}  // namespace testsupport
