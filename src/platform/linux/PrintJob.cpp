#include "platform/PrintJob.h"

#include <cairo/cairo-pdf.h>
#include <cairo/cairo-ps.h>
#include <cairo/cairo-svg.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cmath>

#include "platform/linux/DialogAnswers.h"
#include "platform/linux/DialogPlacement.h"
#include "platform/linux/Gtk.h"
#include "platform/LastError.h"
#include "platform/linux/WindowSystemInternal.h"

namespace platform {

using namespace detail;

namespace {

std::string pathOfUri(const char* uri) {
  if (!uri) return {};
  gchar* path = g_filename_from_uri(uri, nullptr, nullptr);
  if (!path) return uri;
  std::string out = path;
  g_free(path);
  return out;
}

}  // namespace

struct PrintJob::State {
  DCHandle dc = nullptr;
  GtkPrinter* printer = nullptr;
  GtkPrintSettings* settings = nullptr;
  GtkPageSetup* pageSetup = nullptr;
  GtkPrintJob* job = nullptr;
  cairo_surface_t* surface = nullptr;
  cairo_t* cairo = nullptr;
  std::string fileName;
  std::string format = "pdf";
  double paperWidth = 595.0, paperHeight = 842.0;  // points
  double marginLeft = 0, marginTop = 0;             // points
  int dotsPerInch = 300;
  bool pageOpen = false;

  ~State() {
    if (cairo) cairo_destroy(cairo);
    if (surface) cairo_surface_destroy(surface);
    if (job) g_object_unref(job);
    if (printer) g_object_unref(printer);
    if (settings) g_object_unref(settings);
    if (pageSetup) g_object_unref(pageSetup);
    if (dc) deleteDC(dc);
  }
};

PrintJob::PrintJob() : state(std::make_unique<State>()) {}
PrintJob::~PrintJob() = default;

PrintDialogAnswerer detail::printDialogAnswerer = nullptr;

bool PrintJob::choose(WindowHandle owner) {
  State& s = *state;
  if (printDialogAnswerer && printDialogAnswerer(s.fileName, s.dotsPerInch)) {
    // A4 without margins.
    auto dot = s.fileName.rfind('.');
    std::string extension = dot == std::string::npos ? "" : s.fileName.substr(dot + 1);
    if (extension == "ps" || extension == "svg") s.format = extension;
  } else {
    if (!ensureGtk()) return false;
    GtkWidget* dialog = gtk_print_unix_dialog_new("Print", nullptr);
    gtk_print_unix_dialog_set_manual_capabilities(GTK_PRINT_UNIX_DIALOG(dialog),
                                                  static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_GENERATE_PDF |
                                                                                    GTK_PRINT_CAPABILITY_GENERATE_PS));
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    placeDialogOver(dialog, owner);
    gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    if (response == GTK_RESPONSE_OK) {
      s.printer = gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(dialog));
      if (s.printer) g_object_ref(s.printer);
      s.settings = gtk_print_unix_dialog_get_settings(GTK_PRINT_UNIX_DIALOG(dialog));
      s.pageSetup = gtk_print_unix_dialog_get_page_setup(GTK_PRINT_UNIX_DIALOG(dialog));
      if (s.pageSetup) g_object_ref(s.pageSetup);
    }
    gtk_widget_destroy(dialog);
    drainGtkEvents();
    if (response != GTK_RESPONSE_OK || !s.printer || !s.settings) return false;
    int resolution = gtk_print_settings_get_resolution(s.settings);
    s.dotsPerInch = resolution > 0 ? resolution : 300;
    if (s.pageSetup) {
      s.paperWidth = gtk_page_setup_get_paper_width(s.pageSetup, GTK_UNIT_POINTS);
      s.paperHeight = gtk_page_setup_get_paper_height(s.pageSetup, GTK_UNIT_POINTS);
      s.marginLeft = gtk_page_setup_get_left_margin(s.pageSetup, GTK_UNIT_POINTS);
      s.marginTop = gtk_page_setup_get_top_margin(s.pageSetup, GTK_UNIT_POINTS);
    }
    if (gtk_printer_is_virtual(s.printer)) {
      // "Print to File": the dialog names the file and its format.
      s.fileName = pathOfUri(gtk_print_settings_get(s.settings, GTK_PRINT_SETTINGS_OUTPUT_URI));
      const char* format = gtk_print_settings_get(s.settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
      if (format) s.format = format;
      if (s.fileName.empty()) s.fileName = "output." + s.format;
    }
  }
  double printableWidth = s.paperWidth - 2 * s.marginLeft, printableHeight = s.paperHeight - 2 * s.marginTop;
  int width = static_cast<int>(std::lround(printableWidth / 72.0 * s.dotsPerInch));
  int height = static_cast<int>(std::lround(printableHeight / 72.0 * s.dotsPerInch));
  s.dc = createPrinterDC(width, height, s.dotsPerInch, s.dotsPerInch);
  return s.dc != nullptr;
}

DCHandle PrintJob::deviceContext() const { return state->dc; }

bool PrintJob::startDocument(const char* name) {
  State& s = *state;
  if (!s.dc) return false;
  if (!s.fileName.empty()) {
    if (s.format == "ps") s.surface = cairo_ps_surface_create(s.fileName.c_str(), s.paperWidth, s.paperHeight);
    else if (s.format == "svg") s.surface = cairo_svg_surface_create(s.fileName.c_str(), s.paperWidth, s.paperHeight);
    else s.surface = cairo_pdf_surface_create(s.fileName.c_str(), s.paperWidth, s.paperHeight);
    if (s.format == "pdf" && name) cairo_pdf_surface_set_metadata(s.surface, CAIRO_PDF_METADATA_TITLE, name);
  } else {
    s.job = gtk_print_job_new(name ? name : "", s.printer, s.settings, s.pageSetup);
    GError* error = nullptr;
    cairo_surface_t* surface = gtk_print_job_get_surface(s.job, &error);
    if (!surface) {
      recordError(error ? error->code : 1, error ? error->message : "Cannot print");
      if (error) g_error_free(error);
      return false;
    }
    s.surface = cairo_surface_reference(surface);
  }
  if (cairo_surface_status(s.surface) != CAIRO_STATUS_SUCCESS) {
    recordError(static_cast<int>(cairo_surface_status(s.surface)), "Couldn't start the printed document");
    return false;
  }
  s.cairo = cairo_create(s.surface);
  // One unit is one printer dot, from the corner of the printable area.
  cairo_translate(s.cairo, s.marginLeft, s.marginTop);
  cairo_scale(s.cairo, 72.0 / s.dotsPerInch, 72.0 / s.dotsPerInch);
  if (DCRecord* record = findDC(s.dc)) record->cairo = s.cairo;
  return true;
}

bool PrintJob::startPage() {
  state->pageOpen = state->cairo != nullptr;
  return state->pageOpen;
}

bool PrintJob::endPage() {
  if (!state->cairo || !state->pageOpen) return false;
  cairo_show_page(state->cairo);
  state->pageOpen = false;
  return true;
}

bool PrintJob::endDocument() {
  State& s = *state;
  if (!s.cairo) return false;
  if (DCRecord* record = findDC(s.dc)) record->cairo = nullptr;
  cairo_destroy(s.cairo);
  s.cairo = nullptr;
  cairo_surface_finish(s.surface);
  bool ok = cairo_surface_status(s.surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s.surface);
  s.surface = nullptr;
  if (s.job) {
    bool finished = false;
    gtk_print_job_send(
        s.job, [](GtkPrintJob*, gpointer done, const GError*) { *static_cast<bool*>(done) = true; }, &finished,
        nullptr);
    while (!finished) gtk_main_iteration();
  }
  return ok;
}

void PrintJob::cancel() {
  State& s = *state;
  if (s.dc) deleteDC(s.dc);
  s.dc = nullptr;
}

}  // namespace platform
