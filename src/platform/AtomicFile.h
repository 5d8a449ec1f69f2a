#pragma once

#include <cstddef>
#include <string>

// A file written under a temporary name in the folder it is meant for, and put in the
// place of its name (rename) only when it is complete and on the disk (fsync). Until
// then the file of that name, when there is one, stays as it was: a full disk, a write
// error or a run that is killed leaves the old file whole.
//
// The rename replaces the name, never what it leads to: a symbolic link of that name is
// replaced by the new file rather than written through, and a hard link to a file
// elsewhere leaves that file as it was. A name held by a folder, a device, a pipe or a
// socket is not replaced (create fails). A file replaced keeps its permissions.
//
// Temporaries are named ".scenolux-part-<process>-<letters>.<name>" so that they are
// recognised: a run that ends on SIGTERM, SIGINT or SIGHUP, or through exit(), removes
// the ones it still has open, and the first file written into a folder removes those
// left there by runs that no longer exist (killed with SIGKILL, or by a power cut).
namespace platform {

class AtomicFile {
 public:
  AtomicFile() = default;
  // Removes the temporary unless commit() put it in place.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates an empty temporary file, open for writing, for the file `target`. False, with
  // the reason in reason(), when it cannot be made or the name cannot be replaced.
  bool create(const std::string& target);
  // The temporary's open descriptor (-1 when none). Write through it, or through a
  // descriptor of its own opened on temporaryName(); commit() syncs the file either way.
  int descriptor() const { return fd; }
  const std::string& temporaryName() const { return temporary; }
  const std::string& targetName() const { return target; }
  bool isOpen() const { return fd >= 0; }
  // Writes all of `size` bytes through descriptor(); false, with the reason, when it
  // could not (a full disk: the temporary is then dropped by commit's caller or by the
  // destructor).
  bool write(const void* data, std::size_t size);

  // Syncs the temporary to the disk, closes it and renames it over the target. False,
  // with the reason in reason(), when any of that failed: the temporary is then removed
  // and the target is as it was.
  bool commit();
  // Closes and removes the temporary; the target is as it was.
  void discard();

  // The system's error number of the last failure (0 when none) and its text, or a rule
  // of this class's own ("it is a folder, not a file").
  int error() const { return lastError; }
  const std::string& reason() const { return why; }

  // True when `fileName` (its last part) is named like a temporary of this class.
  static bool isTemporaryName(const std::string& fileName);

 private:
  bool fail(int systemError, const std::string& text = "");

  std::string target;
  std::string temporary;
  int fd = -1;
  int slot = -1;  // in the list of temporaries removed when the process ends early
  int lastError = 0;
  std::string why;
};

}  // namespace platform
