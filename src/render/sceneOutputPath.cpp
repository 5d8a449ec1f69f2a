#include "render/sceneOutputPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Closes a folder descriptor however the walk ends.
class folderHandle {
 public:
  explicit folderHandle(int fd) : fd(fd) {}
  ~folderHandle() {
    if (fd >= 0) close(fd);
  }
  folderHandle(const folderHandle&) = delete;
  folderHandle& operator=(const folderHandle&) = delete;
  void replace(int other) {
    if (fd >= 0) close(fd);
    fd = other;
  }
  int get() const { return fd; }

 private:
  int fd;
};

// A folder is opened only to be looked at and walked out of: that needs no permission to
// read it, so a folder that cannot be listed is checked like any other.
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The folder part of a name ("." when it has none) and its last part.
void splitName(const std::string& name, std::string& folder, std::string& last) {
  std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) {
    folder = ".";
    last = name;
    return;
  }
  folder = slash == 0 ? "/" : name.substr(0, slash);
  last = name.substr(slash + 1);
}

}  // namespace

void sceneOutputPath::reset(const char* sceneFileName) {
  hasSceneFolder = false;
  std::string folder, last;
  splitName(sceneFileName ? sceneFileName : "", folder, last);
  struct stat info;
  if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    sceneFolder = {info.st_dev, info.st_ino};
    hasSceneFolder = true;
  }
}

void sceneOutputPath::allow(const std::string& folder) {
  struct stat info;
  if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) added.push_back({info.st_dev, info.st_ino});
}

bool sceneOutputPath::isAllowed(const folderId& folder) const {
  if (hasSceneFolder && folder == sceneFolder) return true;
  for (const folderId& other : added)
    if (folder == other) return true;
  return false;
}

std::string sceneOutputPath::refusal(const char* name) const {
  std::string folder, last;
  splitName(name, folder, last);
  if (last.empty() || last == "." || last == "..") return "it names a folder, not a picture file";

  // The folder the file would go into, every symbolic link on the way followed. What
  // cannot be looked at is not written: the check never lets a name pass undecided.
  folderHandle at(open(folder.c_str(), folderFlags));
  if (at.get() < 0) {
    int why = errno;
    if (why == ENOENT || why == ENOTDIR) return "its folder '" + folder + "' does not exist";
    return "its folder '" + folder + "' can't be checked (" + std::strerror(why) + ")";
  }
  struct stat info;
  if (fstatat(at.get(), last.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(info.st_mode)) return "it is a symbolic link, and scene files don't write through links";
    if (S_ISDIR(info.st_mode)) return "it names a folder, not a picture file";
  } else if (errno != ENOENT) {
    return std::string("it can't be checked (") + std::strerror(errno) + ")";
  }

  // Up from that folder to the root of the file system: one of the allowed folders must
  // be on the way.
  if (fstat(at.get(), &info) != 0) return std::string("its folder can't be checked (") + std::strerror(errno) + ")";
  folderId current{info.st_dev, info.st_ino};
  for (int step = 0; step < 4096; ++step) {
    if (isAllowed(current)) return "";
    int up = openat(at.get(), "..", folderFlags);
    if (up < 0) break;
    at.replace(up);
    if (fstat(at.get(), &info) != 0) break;
    folderId parent{info.st_dev, info.st_ino};
    if (parent == current) break;  // the root: ".." is the folder itself
    current = parent;
  }
  return "scene files write only inside their own folder and the folders below it";
}
