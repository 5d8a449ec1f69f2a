#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/WindowTypes.h"

// Watches files for changes on disk (written, created, replaced by a rename, removed)
// while the message loop runs. A change starts a timer of a window, which then arrives
// as WM_TIMER: further changes until it fires join the same tick, so an editor's save
// that writes, renames and touches several files gives one tick. Whoever handles the
// tick kills the timer; the next change starts it again.
//
// The folders of the files are watched, not the files themselves, so that a file that
// does not exist yet, or that an editor replaces by a new one, is still seen.

namespace platform {

class FileWatcher {
 public:
  FileWatcher();
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // Watches exactly these files (absolute paths) from now on; a change sets timer
  // `timerId` of `window` to fire `delayMs` later, unless it is already set. False when
  // the system's watching cannot be started.
  bool watch(const std::vector<std::string>& files, WindowHandle window, std::uintptr_t timerId, unsigned delayMs);
  // Watches nothing.
  void stop();
  bool watching() const;
  const std::vector<std::string>& files() const;

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace platform
