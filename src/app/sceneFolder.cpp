#include "app/sceneFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

namespace {

// Enters `folder` one name at a time, so that no single call sees a path longer than
// the system takes. On failure the current directory is what it was before.
bool enterStepByStep(const std::filesystem::path& folder) {
  int start = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (start < 0) return false;
  bool entered = true;
  if (folder.is_absolute() && chdir("/") != 0) entered = false;
  for (const auto& part : folder.relative_path()) {
    if (!entered) break;
    if (part.empty()) continue;
    if (chdir(part.c_str()) != 0) entered = false;
  }
  if (!entered && fchdir(start) != 0) {
    // The folder we came from has gone; there is nowhere better to stand.
  }
  close(start);
  return entered;
}

}  // namespace

std::string enterSceneFolder(const std::string& fileName) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path given(fileName);
  fs::path absolute = fs::absolute(given, error);
  if (!error && absolute.native().size() < PATH_MAX) {
    if (absolute.has_parent_path()) fs::current_path(absolute.parent_path(), error);
    return absolute.string();
  }
  if (!given.has_parent_path()) return fileName;
  if (!enterStepByStep(given.parent_path())) return fileName;
  return given.filename().string();
}
