// Feeds arbitrary names to the check of where a scene file may write, from inside a
// generated tree of folders: the scene's own folder with sub-folders, symbolic links
// that lead up, out, to the root, round in a loop, to a link, to a file or nowhere,
// folders that cannot be read (mode 0333) or entered (mode 0000) inside and outside it,
// and one more folder the program allows. The process gives up its right to pass over
// file permissions at start, so that a run as root meets them too.
//
// A name the check lets through must land inside an allowed folder, found independently
// by resolving the name's folder with realpath, or in a folder that does not exist or
// cannot be reached (the writer then fails too); its last part is no symbolic link and
// no "." or "..". A name inside an allowed folder, along readable folders, with a plain
// last part, is let through.
//
// The tree (/tmp/scenolux-fuzz-outputpath-<pid>/, the current directory is scene/):
//   scene/  sub/deep/  sub/back -> ../..  sub/home -> ..  locked/ (0333) with inner/
//           closed/ (0000)  up -> ..  out -> ../outside  abs -> <root>/outside
//           root -> /  self -> self  dangling -> missing  chain -> up  deep -> sub/deep
//           file -> ../outside/file.bmp  tolockedout -> ../lockedout
//           toadded -> ../added  picture.bmp
//   outside/ file.bmp   lockedout/ (0333) with inner/   added/ (allowed)
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "render/sceneOutputPath.h"

namespace {

std::string base;
std::string sceneFolder;
std::string addedFolder;
sceneOutputPath* check = nullptr;

void fail(const std::string& name, const char* what, const std::string& reason) {
  std::fprintf(stderr, "output path '%s': %s (refusal: '%s')\n", name.c_str(), what, reason.c_str());
  std::abort();
}

// Drops the capabilities that let root read, write and enter any folder.
void dropPermissionOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[2] = {};
  if (syscall(SYS_capget, &header, caps) != 0) return;
  const unsigned dropped = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  caps[0].effective &= ~dropped;
  caps[0].permitted &= ~dropped;
  caps[0].inheritable &= ~dropped;
  syscall(SYS_capset, &header, caps);
}

void makeTree() {
  namespace fs = std::filesystem;
  base = "/tmp/scenolux-fuzz-outputpath-" + std::to_string(getpid());
  sceneFolder = base + "/scene";
  addedFolder = base + "/added";
  fs::create_directories(sceneFolder + "/sub/deep");
  fs::create_directories(sceneFolder + "/locked/inner");
  fs::create_directories(sceneFolder + "/closed");
  fs::create_directories(base + "/outside");
  fs::create_directories(base + "/lockedout/inner");
  fs::create_directories(addedFolder);
  for (const char* file : {"/outside/file.bmp", "/scene/picture.bmp"})
    if (FILE* f = std::fopen((base + file).c_str(), "wb")) std::fclose(f);
  struct link {
    const char* target;
    const char* name;
  };
  const std::string absOutside = base + "/outside";
  const link links[] = {
      {"../..", "sub/back"},        {"..", "sub/home"},
      {"..", "up"},                 {"../outside", "out"},
      {absOutside.c_str(), "abs"},  {"/", "root"},
      {"self", "self"},             {"missing", "dangling"},
      {"up", "chain"},              {"sub/deep", "deep"},
      {"../outside/file.bmp", "file"}, {"../lockedout", "tolockedout"},
      {"../added", "toadded"},
  };
  for (const link& l : links) symlink(l.target, (sceneFolder + "/" + l.name).c_str());
  chmod((sceneFolder + "/locked").c_str(), 0333);
  chmod((sceneFolder + "/closed").c_str(), 0);
  chmod((base + "/lockedout").c_str(), 0333);
}

bool within(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

std::string resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool readable(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Every folder from the allowed folder root down to path can be read.
bool readableFrom(const std::string& root, std::string path) {
  for (;;) {
    if (!readable(path)) return false;
    if (path.size() <= root.size()) return true;
    path.resize(path.find_last_of('/'));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeTree();
  dropPermissionOverride();
  std::filesystem::current_path(sceneFolder);
  static sceneOutputPath made;
  made.reset((sceneFolder + "/scene.vsc").c_str());
  made.allow(addedFolder);
  check = &made;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return 0;
  std::string name(reinterpret_cast<const char*>(data), size);
  if (name.find('\0') != std::string::npos) return 0;
  const std::string reason = check->refusal(name.c_str());

  std::size_t slash = name.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string target = resolved(folder);
  const std::string scene = resolved(sceneFolder), added = resolved(addedFolder);
  const bool inside = !target.empty() && (within(target, scene) || within(target, added));
  struct stat info;
  const bool found = lstat(name.c_str(), &info) == 0;
  const bool lastIsLink = found && S_ISLNK(info.st_mode);
  const bool lastIsFolder = found && S_ISDIR(info.st_mode);
  const bool plainLast = !last.empty() && last != "." && last != "..";
  // A name longer than a folder entry can hold names no file that could be written.
  const bool fits = last.size() <= NAME_MAX;

  if (reason.empty()) {
    if (!plainLast || lastIsFolder) fail(name, "a folder name let through", reason);
    if (lastIsLink) fail(name, "a symbolic link let through", reason);
    const bool reachable = !target.empty();
    if (reachable && !inside)
      fail(name, "a name outside the allowed folders let through", reason);
  } else if (inside && plainLast && fits && !lastIsLink && !lastIsFolder) {
    const std::string& root = within(target, scene) ? scene : added;
    // The folder as written must open too: "closed/.." resolves to a readable folder, but
    // the system cannot pass through the closed one to get there.
    if (readableFrom(root, target) && readable(folder)) fail(name, "a name inside an allowed folder refused", reason);
  }
  return 0;
}
