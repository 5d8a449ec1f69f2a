#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Where a scene file may write the pictures it asks for ("save", "savez"): inside its own
// folder and the folders below it, and inside any folder the program adds (batch mode's
// output folder). Scene files pass from hand to hand, so a name that leads elsewhere
// ("sub/../../x.bmp", or a symbolic link) is refused. Names the user chooses in the
// program's dialogs or on its command line do not pass through here.
//
// Folders are known by device and inode, not by path, so a folder whose path is longer
// than the system takes is compared as well as any other. The check looks at the folder
// the file would be written in, with every symbolic link on the way followed, and refuses
// a name whose last part is itself a symbolic link. It needs no permission to read a
// folder, and what it cannot look at (a folder that cannot be searched) is refused, never
// let through undecided; so is a name whose folder does not exist.
class sceneOutputPath {
 public:
  // Starts over with the folder of the scene file `sceneFileName` (the current directory
  // when the name has no folder part). The added folders stay.
  void reset(const char* sceneFileName);
  // Lets scene files write inside `folder` and below as well.
  void allow(const std::string& folder);

  // Empty when the scene file may write `name`; otherwise the reason it may not, to be
  // shown after the name.
  std::string refusal(const char* name) const;

 private:
  struct folderId {
    dev_t device;
    ino_t inode;
    bool operator==(const folderId&) const = default;
  };
  bool isAllowed(const folderId& folder) const;

  bool hasSceneFolder = false;
  folderId sceneFolder{};
  std::vector<folderId> added;
};
