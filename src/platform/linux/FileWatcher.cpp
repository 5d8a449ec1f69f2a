#include "platform/FileWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/linux/WindowSystemInternal.h"

namespace platform {

using namespace detail;

struct FileWatcher::State {
  int fd = -1;
  std::vector<std::string> files;
  std::map<int, std::string> folders;  // watch descriptor -> folder
  std::set<std::string> watched;       // the files' full paths
  WindowHandle window = nullptr;
  std::uintptr_t timerId = 0;
  unsigned delayMs = 100;

  void closeAll() {
    if (fd >= 0) {
      removePollSource(fd);
      close(fd);
    }
    fd = -1;
    folders.clear();
    watched.clear();
    files.clear();
  }

  void readEvents() {
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + 256)];
    bool changed = false;
    for (;;) {
      ssize_t length = read(fd, buffer, sizeof buffer);
      if (length <= 0) break;
      for (ssize_t at = 0; at < length;) {
        auto* event = reinterpret_cast<inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        auto folder = folders.find(event->wd);
        if (folder == folders.end() || event->len == 0) continue;
        std::string path = folder->second + "/" + event->name;
        if (watched.count(path)) changed = true;
      }
    }
    if (changed && findWindow(window) && !timerSet(window, timerId)) setTimer(window, timerId, delayMs);
  }
};

FileWatcher::FileWatcher() : state(std::make_unique<State>()) {}

FileWatcher::~FileWatcher() { stop(); }

bool FileWatcher::watch(const std::vector<std::string>& files, WindowHandle window, std::uintptr_t timerId,
                        unsigned delayMs) {
  State& s = *state;
  s.closeAll();
  s.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (s.fd < 0) return false;
  s.window = window;
  s.timerId = timerId;
  s.delayMs = delayMs;
  s.files = files;
  std::map<std::string, int> byFolder;
  for (const std::string& file : files) {
    std::filesystem::path path = std::filesystem::path(file).lexically_normal();
    std::string folder = path.parent_path().string();
    if (folder.empty()) continue;
    s.watched.insert(path.string());
    if (byFolder.count(folder)) continue;
    int wd = inotify_add_watch(s.fd, folder.c_str(),
                               IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM |
                                   IN_ATTRIB);
    byFolder[folder] = wd;
    if (wd >= 0) s.folders[wd] = folder == "/" ? "" : folder;
  }
  State* watcher = &s;
  addPollSource(s.fd, [watcher] { watcher->readEvents(); });
  return true;
}

void FileWatcher::stop() { state->closeAll(); }

bool FileWatcher::watching() const { return state->fd >= 0; }

const std::vector<std::string>& FileWatcher::files() const { return state->files; }

}  // namespace platform
