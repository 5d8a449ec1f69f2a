/*
 * Gives tests temporary folders, file helpers, capture of standard output and a limit on file
 * size. TempDir and fileSizeLimit tie their effect to an object's lifetime and undo it in the
 * destructor, while the capture redirects descriptor 1 only for the length of one call.
 */
#include "support/TestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "scenolux-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(dir, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& contents) const {
  std::string path = file(name);
  // Lets name contain sub-folders.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << contents;
  return path;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string captureStdoutImpl(void (*call)(void*), void* context) {
  // Text buffered earlier must reach the real output before descriptor 1 is switched, or it would
  // show up in the capture.
  std::fflush(stdout);
  FILE* sink = std::tmpfile();
  int saved = dup(1);
  dup2(fileno(sink), 1);
  call(context);
  // Pushes what the call left in the stdio buffer into the sink while descriptor 1 still points
  // there.
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  // Descriptor 1 shared its file offset with sink, so reading would otherwise start at the end of
  // what was written.
  std::rewind(sink);
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, sink)) > 0) out.append(buffer, n);
  std::fclose(sink);
  return out;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

fileSizeLimit::fileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &kept);
  // By default SIGXFSZ ends the process; once it is ignored, the write returns an error instead.
  // Only the soft limit is lowered below, so the destructor can raise it again without privileges.
  previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = kept;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

fileSizeLimit::~fileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &kept);
  std::signal(SIGXFSZ, previous);
}

}  // namespace testsupport
