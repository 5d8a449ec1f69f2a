#include "platform/FileDialog.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <sstream>

#include "platform/linux/DialogAnswers.h"
#include "platform/linux/DialogPlacement.h"
#include "platform/linux/Gtk.h"

namespace platform {

namespace {

void finish(const std::string& path, int filterIndex, FileDialogResult& result) {
  result.path = path;
  auto slash = path.rfind('/');
  result.name = slash == std::string::npos ? path : path.substr(slash + 1);
  result.filterIndex = filterIndex;
  if (slash != std::string::npos) {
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
    if (answer.empty()) return false;
    finish(answer, answerFilter, result);
    return true;
  }
  if (!ensureGtk()) return false;
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      options.title.c_str(), nullptr, options.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
      "_Cancel", GTK_RESPONSE_CANCEL, options.save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  if (options.save) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, options.confirmOverwrite);
    if (!options.initialName.empty()) gtk_file_chooser_set_current_name(chooser, options.initialName.c_str());
  }
  char* here = getcwd(nullptr, 0);
  if (here) {
    gtk_file_chooser_set_current_folder(chooser, here);
    free(here);
  }
  std::vector<GtkFileFilter*> filters;
  for (const FileFilter& f : options.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    std::stringstream patterns(f.patterns);
    std::string pattern;
    while (std::getline(patterns, pattern, ';'))
      if (!pattern.empty()) gtk_file_filter_add_pattern(filter, pattern == "*.*" ? "*" : pattern.c_str());
    gtk_file_chooser_add_filter(chooser, filter);
    filters.push_back(filter);
  }
  if (options.initialFilter >= 1 && options.initialFilter <= static_cast<int>(filters.size()))
    gtk_file_chooser_set_filter(chooser, filters[static_cast<std::size_t>(options.initialFilter - 1)]);
  detail::placeDialogOver(dialog, options.owner);
  bool accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
  std::string path;
  int filterIndex = 0;
  if (accepted) {
    if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
      path = name;
      g_free(name);
    }
    GtkFileFilter* chosen = gtk_file_chooser_get_filter(chooser);
    for (std::size_t i = 0; i < filters.size(); ++i)
      if (filters[i] == chosen) filterIndex = static_cast<int>(i) + 1;
  }
  gtk_widget_destroy(dialog);
  drainGtkEvents();
  if (!accepted || path.empty()) return false;
  finish(path, filterIndex, result);
  return true;
}

}  // namespace platform
