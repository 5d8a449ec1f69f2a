// The dialogs module: message boxes, questions, the open and save dialogs and the print
// dialog over GTK 3 (see Dialogs.h).
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <new>
#include <sstream>
#include <vector>

#include "platform/linux/Dialogs.h"

namespace platform::gtk {

namespace {

using detail::DialogPlace;

// Runs GTK's pending events so a closed dialog disappears from the screen at once.
void drainEvents() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Realizes the dialog, makes it transient for the owner's frame window and moves it so
// that its centre is the centre of that window.
void placeDialog(GtkWidget* dialog, const DialogPlace& place) {
  // Tying the dialog to a foreign window works only through X11. Without a frame, or on another
  // GDK backend, the dialog is centred on the screen instead.
  GdkDisplay* display = gtk_widget_get_display(dialog);
  if (!place.frame || !GDK_IS_X11_DISPLAY(display)) {
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    return;
  }
  // The dialog has no GdkWindow before it is realized, and the transient hint below needs one.
  gtk_widget_realize(dialog);
  // Wraps the owner's X window for GDK, and is null if that window no longer exists. The wrapper
  // is released once the hint is set; the X window itself is not affected.
  if (GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, place.frame)) {
    gdk_window_set_transient_for(gtk_widget_get_window(dialog), parent);
    g_object_unref(parent);
  }
  GtkRequisition natural{};
  // The dialog is not on the screen yet, so its future size is estimated from the larger of its
  // natural and default sizes. An unset default is -1 and loses the comparison.
  gtk_widget_get_preferred_size(dialog, nullptr, &natural);
  int width = 0, height = 0;
  gtk_window_get_default_size(GTK_WINDOW(dialog), &width, &height);
  width = std::max(width, natural.width);
  height = std::max(height, natural.height);
  // For an owner at x 100 with width 800 and a dialog 400 wide, left is 100 + 400 - 200 = 300. A
  // dialog larger than its owner can give a negative result, which is raised to 0 below so the top
  // left corner stays reachable.
  int left = place.x + place.width / 2 - width / 2;
  int top = place.y + place.height / 2 - height / 2;
  gtk_window_move(GTK_WINDOW(dialog), std::max(0, left), std::max(0, top));
}

// Turns a file URI into a local path with its escapes decoded. A URI that is not a local file
// comes back unchanged, and null gives an empty string.
std::string pathOfUri(const char* uri) {
  if (!uri) return {};
  gchar* path = g_filename_from_uri(uri, nullptr, nullptr);
  if (!path) return uri;
  std::string out = path;
  g_free(path);
  return out;
}

// Holds one reference to each object that is set and releases them in the destructor, so it can
// outlive the print dialog and be deleted when only partly filled.
class GtkPrinterChoice final : public detail::PrinterChoice {
 public:
  GtkPrinter* printer = nullptr;
  GtkPrintSettings* settings = nullptr;
  GtkPageSetup* pageSetup = nullptr;
  GtkPrintJob* job = nullptr;

  ~GtkPrinterChoice() override {
    if (job) g_object_unref(job);
    if (printer) g_object_unref(printer);
    if (settings) g_object_unref(settings);
    if (pageSetup) g_object_unref(pageSetup);
  }

  // Starts a fresh job and drops an earlier one. The returned surface belongs to the job: the
  // caller must not destroy it, and it ends with the next startJob() or with this object. code and
  // why are written only on failure.
  cairo_surface_t* startJob(const char* name, int& code, std::string& why) override {
    if (job) g_object_unref(job);
    job = gtk_print_job_new(name ? name : "", printer, settings, pageSetup);
    GError* error = nullptr;
    cairo_surface_t* surface = gtk_print_job_get_surface(job, &error);
    if (!surface) {
      // GTK may fail without giving an error object, so a general code and text stand in for it.
      code = error ? error->code : 1;
      why = error ? error->message : "Cannot print";
      if (error) g_error_free(error);
    }
    return surface;
  }

  // Sending is asynchronous in GTK, so the main loop is run here until the callback reports the
  // end. The callback writes to a local variable, which is why this must not return earlier.
  void send() override {
    if (!job) return;
    bool finished = false;
    gtk_print_job_send(
        job, [](GtkPrintJob*, gpointer done, const GError*) { *static_cast<bool*>(done) = true; }, &finished,
        nullptr);
    while (!finished) gtk_main_iteration();
  }
};

class GtkDialogs final : public detail::Dialogs {
 public:
  bool start() override {
    // GTK is initialized once for the process and later calls repeat the first result. The check
    // variant returns false without a usable display, where plain gtk_init would end the program.
    static const bool ready = gtk_init_check(nullptr, nullptr);
    return ready;
  }

  void showMessage(const char* text, const char* caption, BoxIcon icon, const DialogPlace& place) override {
    GtkMessageType type = GTK_MESSAGE_OTHER;
    switch (icon) {
      case BoxIcon::Plain: type = GTK_MESSAGE_OTHER; break;
      case BoxIcon::Information: type = GTK_MESSAGE_INFO; break;
      case BoxIcon::Warning: type = GTK_MESSAGE_WARNING; break;
      case BoxIcon::Error: type = GTK_MESSAGE_ERROR; break;
    }
    // The text goes through "%s" because the function expects a printf format; a percent sign in
    // the message would otherwise be read as a directive.
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s", text);
    gtk_window_set_title(GTK_WINDOW(box), caption);
    // The dialog has no GTK parent, since the owner is not a GTK window. Keeping it above others
    // helps it stay in sight where the transient hint is missing.
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    placeDialog(box, place);
    // Blocks in a nested main loop until the box is answered or closed.
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    drainEvents();
  }

  // True only for the yes button. Closing the box or pressing Escape gives another response and so
  // counts as no; Enter chooses yes by default.
  bool ask(const char* text, const char* caption, const char* yes, const char* no, const DialogPlace& place) override {
    GtkWidget* box =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", text);
    gtk_dialog_add_buttons(GTK_DIALOG(box), no, GTK_RESPONSE_NO, yes, GTK_RESPONSE_YES, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_YES);
    gtk_window_set_title(GTK_WINDOW(box), caption);
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    placeDialog(box, place);
    bool answer = gtk_dialog_run(GTK_DIALOG(box)) == GTK_RESPONSE_YES;
    gtk_widget_destroy(box);
    drainEvents();
    return answer;
  }

  bool beep() override {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return false;
    gdk_display_beep(display);
    return true;
  }

  // Returns true only when a file was accepted and has a local path. path and filterIndex are
  // overwritten in every case, so after a cancel they are empty and 0.
  bool chooseFile(const FileDialogOptions& options, const DialogPlace& place, std::string& path,
                  int& filterIndex) override {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        options.title.c_str(), nullptr, options.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        "_Cancel", GTK_RESPONSE_CANCEL, options.save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    if (options.save) {
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, options.confirmOverwrite);
      // A suggested name applies to saving only, as GTK does not accept one in open mode.
      if (!options.initialName.empty()) gtk_file_chooser_set_current_name(chooser, options.initialName.c_str());
    }
    // Starts in the process's current directory instead of the folder GTK would choose.
    if (gchar* here = g_get_current_dir()) {
      gtk_file_chooser_set_current_folder(chooser, here);
      g_free(here);
    }
    std::vector<GtkFileFilter*> filters;
    for (const FileFilter& f : options.filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.name.c_str());
      // Patterns come as one string separated by semicolons: "*.png;;*.jpg" gives two patterns,
      // the empty piece being skipped. "*.*" becomes "*", because GTK would take the dot literally
      // and hide names without an extension.
      std::stringstream patterns(f.patterns);
      std::string pattern;
      while (std::getline(patterns, pattern, ';'))
        if (!pattern.empty()) gtk_file_filter_add_pattern(filter, pattern == "*.*" ? "*" : pattern.c_str());
      gtk_file_chooser_add_filter(chooser, filter);
      // These pointers are kept for comparison only; the chooser owns the filters.
      filters.push_back(filter);
    }
    // The filter number counts from 1, so 2 selects filters[1]. A number outside the list leaves
    // the choice to GTK.
    if (options.initialFilter >= 1 && options.initialFilter <= static_cast<int>(filters.size()))
      gtk_file_chooser_set_filter(chooser, filters[static_cast<std::size_t>(options.initialFilter - 1)]);
    placeDialog(dialog, place);
    bool accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
    path.clear();
    filterIndex = 0;
    if (accepted) {
      // The name is null for a selection without a local path. path then stays empty and the call
      // reports false despite the accept.
      if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
        path = name;
        g_free(name);
      }
      // The chosen filter is found by pointer and reported counting from 1, with 0 for none. This
      // has to happen before the dialog, which owns the filters, is destroyed.
      GtkFileFilter* chosen = gtk_file_chooser_get_filter(chooser);
      for (std::size_t i = 0; i < filters.size(); ++i)
        if (filters[i] == chosen) filterIndex = static_cast<int>(i) + 1;
    }
    gtk_widget_destroy(dialog);
    drainEvents();
    return accepted && !path.empty();
  }

  // Returns the chosen printer with its settings, owned by the caller, or null on cancel. setup is
  // changed only on success, and fields the dialog gives no value for keep what the caller put
  // there.
  detail::PrinterChoice* choosePrinter(const DialogPlace& place, detail::PrintSetup& setup) override {
    GtkWidget* dialog = gtk_print_unix_dialog_new("Print", nullptr);
    gtk_print_unix_dialog_set_manual_capabilities(
        GTK_PRINT_UNIX_DIALOG(dialog),
        static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_GENERATE_PDF | GTK_PRINT_CAPABILITY_GENERATE_PS));
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    placeDialog(dialog, place);
    // A failed allocation leaves null, which is treated below like a cancelled dialog.
    auto* choice = new (std::nothrow) GtkPrinterChoice;
    gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    if (response == GTK_RESPONSE_OK && choice) {
      choice->printer = gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(dialog));
      // The printer and the page setup are borrowed from the dialog and need a reference of their
      // own to survive its destruction. The settings are handed over as a new object, so another
      // reference would leak them.
      if (choice->printer) g_object_ref(choice->printer);
      choice->settings = gtk_print_unix_dialog_get_settings(GTK_PRINT_UNIX_DIALOG(dialog));
      choice->pageSetup = gtk_print_unix_dialog_get_page_setup(GTK_PRINT_UNIX_DIALOG(dialog));
      if (choice->pageSetup) g_object_ref(choice->pageSetup);
    }
    gtk_widget_destroy(dialog);
    drainEvents();
    if (response != GTK_RESPONSE_OK || !choice || !choice->printer || !choice->settings) {
      // Also covers an accepted dialog that lacks a printer or settings; the destructor releases
      // whatever was already collected.
      delete choice;
      return nullptr;
    }
    int resolution = gtk_print_settings_get_resolution(choice->settings);
    // GTK reports 0 when the settings name no resolution; 300 is then assumed.
    setup.dotsPerInch = resolution > 0 ? resolution : 300;
    if (choice->pageSetup) {
      // Sizes and margins are in points, 72 to the inch, unlike the resolution above. A full inch
      // of margin arrives as 72.
      setup.paperWidth = gtk_page_setup_get_paper_width(choice->pageSetup, GTK_UNIT_POINTS);
      setup.paperHeight = gtk_page_setup_get_paper_height(choice->pageSetup, GTK_UNIT_POINTS);
      setup.marginLeft = gtk_page_setup_get_left_margin(choice->pageSetup, GTK_UNIT_POINTS);
      setup.marginTop = gtk_page_setup_get_top_margin(choice->pageSetup, GTK_UNIT_POINTS);
    }
    if (gtk_printer_is_virtual(choice->printer)) {
      // "Print to File": the dialog names the file and its format.
      setup.fileName = pathOfUri(gtk_print_settings_get(choice->settings, GTK_PRINT_SETTINGS_OUTPUT_URI));
      const char* format = gtk_print_settings_get(choice->settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
      if (format) setup.format = format;
      // Comes after the format is read, since the fallback name uses it: with format "pdf" it is
      // "output.pdf", relative to the current directory.
      if (setup.fileName.empty()) setup.fileName = "output." + setup.format;
    }
    return choice;
  }
};

}  // namespace

}  // namespace platform::gtk

// C linkage and default visibility keep the symbol's name plain and exported, so it can be looked
// up by name in a loaded library. The caller owns the object, which is null when memory runs out,
// and must see start() succeed before opening a dialog.
extern "C" __attribute__((visibility("default"))) platform::detail::Dialogs* scenolux_make_dialogs() {
  return new (std::nothrow) platform::gtk::GtkDialogs();
}
