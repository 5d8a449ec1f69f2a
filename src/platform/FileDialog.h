#pragma once

#include <string>
#include <vector>

#include "platform/WindowTypes.h"

// The desktop's open and save dialogs.

namespace platform {

struct FileFilter {
  std::string name;      // "BMP - Windows Bitmap"
  std::string patterns;  // "*.bmp" or several: "*.jpg;*.jpeg"
};

struct FileDialogOptions {
  bool save = false;
  std::string title;
  std::vector<FileFilter> filters;
  int initialFilter = 1;       // 1-based
  std::string initialName;     // save dialogs: the name offered
  bool confirmOverwrite = true;
  WindowHandle owner = nullptr;
};

struct FileDialogResult {
  std::string path;     // full path of the chosen file
  std::string name;     // the file's name without its folder
  int filterIndex = 0;  // 1-based index of the filter in force when it was chosen
};

// Shows the dialog and waits for the answer; false when it is cancelled or cannot be
// shown. On success the process's current directory becomes the chosen file's folder,
// so that names relative to it (the file's own name among them) reach the same folder.
bool showFileDialog(const FileDialogOptions& options, FileDialogResult& result);

}  // namespace platform
