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
  // Watch descriptor -> the folder's names (one folder reached through links has several).
  std::map<int, std::vector<std::string>> folders;
  std::set<std::string> watched;         // the files' full paths, and the paths links lead to
  std::set<std::string> watchedFolders;  // the folders with a watch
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
    watchedFolders.clear();
    watched.clear();
    files.clear();
  }

  // Watches the folder of every path that stands for one of the files: its own, and
  // for a symbolic link each link on the way and the file at its end, so that an editor
  // writing the file a link points to is seen. Run again after every change, it follows
  // a link that has been pointed elsewhere.
  void addWatches() {
    for (const std::string& file : files)
      for (const std::string& path : pathsOf(file)) {
        std::string folder = std::filesystem::path(path).parent_path().string();
        if (folder.empty()) continue;
        watched.insert(path);
        if (watchedFolders.count(folder)) continue;
        int wd = inotify_add_watch(
            fd, folder.c_str(),
            IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB);
        // A folder that is not there yet is tried again after the next change.
        if (wd < 0) continue;
        watchedFolders.insert(folder);
        folders[wd].push_back(folder == "/" ? "" : folder);
      }
  }

  static std::vector<std::string> pathsOf(const std::string& file) {
    namespace fs = std::filesystem;
    fs::path path = fs::path(file).lexically_normal();
    std::vector<std::string> paths{path.string()};
    std::error_code error;
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hop) {
      fs::path target = fs::read_symlink(path, error);
      if (error) break;
      path = (target.is_absolute() ? target : path.parent_path() / target).lexically_normal();
      paths.push_back(path.string());
    }
    // The file itself, wherever links among its folders lead.
    fs::path real = fs::weakly_canonical(file, error);
    if (!error && real != path) paths.push_back(real.string());
    return paths;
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
        for (const std::string& name : folder->second)
          if (watched.count(name + "/" + event->name)) changed = true;
      }
    }
    if (!changed) return;
    addWatches();
    if (findWindow(window) && !timerSet(window, timerId)) setTimer(window, timerId, delayMs);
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
  s.addWatches();
  State* watcher = &s;
  addPollSource(s.fd, [watcher] { watcher->readEvents(); });
  return true;
}

void FileWatcher::stop() { state->closeAll(); }

bool FileWatcher::watching() const { return state->fd >= 0; }

const std::vector<std::string>& FileWatcher::files() const { return state->files; }

}  // namespace platform
