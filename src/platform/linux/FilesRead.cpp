/*
 * Keeps one process-wide list of the file paths reported as read, each held once, in the order
 * they were first noted.
 */
#include "platform/FilesRead.h"

#include <algorithm>
#include <filesystem>

namespace platform {

namespace {
std::vector<std::string>& noted() {
  static std::vector<std::string> files;
  return files;
}
}  // namespace

void noteFileRead(const char* name) {
  if (!name || !*name) return;
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(name, error);
  // Normalising lets different spellings match: a/../b.txt noted in /tmp is kept as /tmp/b.txt.
  std::string full = error ? std::string(name) : path.lexically_normal().string();
  auto& files = noted();
  if (std::find(files.begin(), files.end(), full) == files.end()) files.push_back(full);
}

std::vector<std::string> filesRead() { return noted(); }

void forgetFilesRead() { noted().clear(); }

}  // namespace platform
