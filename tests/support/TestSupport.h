#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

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

// The names of the entries of a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder);

// Files may grow no larger than `bytes` while it lives: every write beyond fails with
// EFBIG, as on a full disk but without needing one (and anyone may ask for it).
class fileSizeLimit {
 public:
  explicit fileSizeLimit(rlim_t bytes);
  ~fileSizeLimit();
  fileSizeLimit(const fileSizeLimit&) = delete;
  fileSizeLimit& operator=(const fileSizeLimit&) = delete;

 private:
  rlimit kept{};
  void (*previous)(int) = nullptr;
};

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
