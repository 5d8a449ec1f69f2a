#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <tuple>
#include <utility>

namespace platform {

namespace {

constexpr const char* prefix = ".scenolux-part-";
constexpr std::size_t prefixLength = 15;
constexpr std::size_t randomLetters = 6;
// Enough of the target's name is kept to tell what the temporary was for; the whole
// name would not fit beside the prefix when it is near the system's 255 bytes.
constexpr std::size_t keptNameBytes = 200;

// The folder part of a name ("." when it has none) and its last part.
std::pair<std::string, std::string> splitName(const std::string& name) {
  std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return {".", name};
  return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}

// The temporaries still open, by absolute name, for the ways out that skip their
// destructors: a signal that ends the process, and exit() (every error report ends the
// program through it). A signal handler may only read this list, so the slots are fixed
// and each is claimed and given up through its flag.
struct pendingSlot {
  std::atomic<bool> used{false};
  char name[PATH_MAX];
};
constexpr int slotCount = 32;
pendingSlot pending[slotCount];
std::mutex pendingLock;

void removePending() {
  for (pendingSlot& slot : pending)
    if (slot.used.load()) unlink(slot.name);  // async-signal-safe
}

extern "C" void removePendingOnSignal(int signalNumber) {
  int kept = errno;
  removePending();
  errno = kept;
  // Ends the process as the signal would have without this handler.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signalNumber, &plain, nullptr);
  raise(signalNumber);
}

extern "C" void removePendingAtExit() { removePending(); }

// Once per process: the ways out above learn of the temporaries. A signal that someone
// else already handles (or ignores) is left to them.
void watchWaysOut() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::atexit(removePendingAtExit);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
      struct sigaction current {};
      if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
          (current.sa_flags & SA_SIGINFO))
        continue;
      struct sigaction handler {};
      handler.sa_handler = removePendingOnSignal;
      sigemptyset(&handler.sa_mask);
      sigaction(signalNumber, &handler, nullptr);
    }
  });
}

int claimSlot(const std::string& name) {
  std::string absolute = name;
  if (absolute.empty() || absolute[0] != '/') {
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return -1;
    absolute = std::string(here) + "/" + name;
  }
  if (absolute.size() >= PATH_MAX) return -1;  // left for the next run to clean
  watchWaysOut();
  std::lock_guard<std::mutex> hold(pendingLock);
  for (int i = 0; i < slotCount; ++i) {
    if (pending[i].used.load()) continue;
    std::memcpy(pending[i].name, absolute.c_str(), absolute.size() + 1);
    pending[i].used.store(true);
    return i;
  }
  return -1;
}

void releaseSlot(int slot) {
  if (slot < 0) return;
  std::lock_guard<std::mutex> hold(pendingLock);
  pending[slot].used.store(false);
}

// The process a temporary's name gives, or 0 when the name is not one of ours.
pid_t ownerOf(const char* lastPart) {
  if (std::strncmp(lastPart, prefix, prefixLength) != 0) return 0;
  const char* p = lastPart + prefixLength;
  long long owner = 0;
  const char* digits = p;
  while (*p >= '0' && *p <= '9' && p - digits < 10) owner = owner * 10 + (*p++ - '0');
  if (p == digits || *p != '-' || owner <= 0) return 0;
  ++p;
  for (std::size_t i = 0; i < randomLetters; ++i, ++p)
    if (!((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9'))) return 0;
  if (*p != '.') return 0;
  return static_cast<pid_t>(owner);
}

// Removes, once per folder and process, the temporaries of runs that ended without
// removing them (a process that no longer exists). Only regular files are removed. A
// folder is known by its name as well, so that one made again in the place of a folder
// removed meanwhile (which may get the same inode) is looked at too.
void removeStale(const std::string& folder) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) return;
  static std::mutex lock;
  static std::set<std::tuple<dev_t, ino_t, std::string>> cleaned;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (!cleaned.insert({info.st_dev, info.st_ino, folder}).second) return;
  }
  DIR* listing = opendir(folder.c_str());
  if (!listing) return;
  int at = dirfd(listing);
  while (dirent* entry = readdir(listing)) {
    pid_t owner = ownerOf(entry->d_name);
    if (owner == 0 || owner == getpid()) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;  // still running, or not ours to ask
    struct stat file;
    if (fstatat(at, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode))
      unlinkat(at, entry->d_name, 0);
  }
  closedir(listing);
}

std::string randomPart() {
  static std::mutex lock;
  static std::mt19937 generator{std::random_device{}()};
  const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::lock_guard<std::mutex> hold(lock);
  std::string part;
  for (std::size_t i = 0; i < randomLetters; ++i) part += letters[generator() % 36];
  return part;
}

}  // namespace

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::fail(int systemError, const std::string& text) {
  lastError = systemError;
  why = text.empty() ? std::string(std::strerror(systemError)) : text;
  return false;
}

bool AtomicFile::create(const std::string& targetName) {
  discard();
  lastError = 0;
  why.clear();
  target = targetName;
  auto [folder, last] = splitName(target);
  if (last.empty() || last == "." || last == "..") return fail(EISDIR);

  // Only a file, or a symbolic link (replaced, not followed), gives up its name.
  struct stat old;
  bool replacing = lstat(target.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) return fail(EISDIR);
  if (replacing && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
    return fail(EEXIST, "is not a regular file");

  removeStale(folder);
  std::string lead = (folder == "/" ? "/" : folder + "/") + prefix + std::to_string(getpid()) + "-";
  std::string kept = last.substr(0, keptNameBytes);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = lead + randomPart() + "." + kept;
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temporary = name;
      break;
    }
    if (errno != EEXIST) return fail(errno);
  }
  if (fd < 0) return fail(EEXIST);
  slot = claimSlot(temporary);

  // The new file takes the place of the old one with its permissions and, where the
  // system lets us, its owner.
  if (replacing && S_ISREG(old.st_mode)) {
    struct stat made;
    if (fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid))
      (void)!fchown(fd, old.st_uid, old.st_gid);
    fchmod(fd, old.st_mode & 07777);
  }
  return true;
}

bool AtomicFile::commit() {
  if (fd < 0) return fail(EBADF);
  // The data reaches the disk before the name does: after a crash the name gives the old
  // file or the whole new one. (The folder itself is not synced: the rename may then be
  // lost, never the old file.)
  if (fsync(fd) != 0 && errno != EINVAL) {
    int error = errno;
    discard();
    return fail(error);
  }
  int closing = close(fd);
  int closeError = errno;
  fd = -1;
  if (closing != 0) {
    discard();
    return fail(closeError);
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    int error = errno;
    discard();
    return fail(error);
  }
  releaseSlot(slot);
  slot = -1;
  temporary.clear();
  return true;
}

bool AtomicFile::write(const void* data, std::size_t size) {
  if (fd < 0) return fail(EBADF);
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t done = ::write(fd, next, size);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return fail(errno);
    if (done == 0) return fail(EIO);
    next += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

void AtomicFile::discard() {
  if (fd >= 0) close(fd);
  fd = -1;
  if (!temporary.empty()) unlink(temporary.c_str());
  temporary.clear();
  releaseSlot(slot);
  slot = -1;
}

bool AtomicFile::isTemporaryName(const std::string& fileName) {
  return ownerOf(splitName(fileName).second.c_str()) != 0;
}

}  // namespace platform
