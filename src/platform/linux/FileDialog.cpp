/*
 * Asks for a file and reports its path, name and filter index. An installed answerer gets the
 * first say, and the real dialog opens only when it is absent or declines. Either way finish fills
 * the result and moves the process to the file's folder, which changes how later relative paths
 * resolve.
 */
#include "platform/FileDialog.h"

#include <unistd.h>

#include "platform/linux/DialogAnswers.h"
#include "platform/linux/DialogPlacement.h"
#include "platform/linux/Dialogs.h"

namespace platform {

namespace {

void finish(const std::string& path, int filterIndex, FileDialogResult& result) {
  result.path = path;
  auto slash = path.rfind('/');
  result.name = slash == std::string::npos ? path : path.substr(slash + 1);
  result.filterIndex = filterIndex;
  if (slash != std::string::npos) {
    // For "/a.txt" the folder is "/", as cutting at the slash would leave it empty.
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    if (chdir(folder.c_str()) != 0) {
      // The folder stays as it was; the full path still names the file.
    }
  }
}

}  // namespace

namespace detail {
FileDialogAnswerer fileDialogAnswerer = nullptr;
}  // namespace detail

bool showFileDialog(const FileDialogOptions& options, FileDialogResult& result) {
  result = FileDialogResult{};
  std::string answer;
  int answerFilter = 1;
  if (detail::fileDialogAnswerer && detail::fileDialogAnswerer(answer, answerFilter)) {
    // An answer with an empty path counts as cancelling.
    if (answer.empty()) return false;
    finish(answer, answerFilter, result);
    return true;
  }
  detail::Dialogs* shown = detail::dialogs();
  if (!shown) return false;
  std::string path;
  int filterIndex = 0;
  if (!shown->chooseFile(options, detail::dialogPlace(options.owner), path, filterIndex)) return false;
  finish(path, filterIndex, result);
  return true;
}

}  // namespace platform
