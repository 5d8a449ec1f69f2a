/*
 * Turns drawing on a printer device context into a PDF, PostScript or SVG file, or into a job for
 * a chosen printer. The calls go in order: choose settles the target and makes the context,
 * startDocument attaches a cairo context to it, startPage and endPage bracket each page, and
 * endDocument closes the output. The state carries paper size and margins in points, while callers
 * draw in printer dots.
 */
#include "platform/PrintJob.h"

#include <cairo/cairo-pdf.h>
#include <cairo/cairo-ps.h>
#include <cairo/cairo-svg.h>

#include <cmath>

#include "platform/linux/DialogAnswers.h"
#include "platform/linux/DialogPlacement.h"
#include "platform/linux/Dialogs.h"
#include "platform/LastError.h"
#include "platform/linux/WindowSystemInternal.h"

namespace platform {

using namespace detail;

struct PrintJob::State {
  DCHandle dc = nullptr;
  std::unique_ptr<PrinterChoice> printer;  // a printer chosen in the print dialog
  bool printing = false;                   // its job has started
  cairo_surface_t* surface = nullptr;
  cairo_t* cairo = nullptr;
  std::string fileName;
  std::string format = "pdf";
  double paperWidth = 595.0, paperHeight = 842.0;  // points
  double marginLeft = 0, marginTop = 0;             // points
  int dotsPerInch = 300;
  bool pageOpen = false;

  // Releases what an unfinished job still holds: the cairo context before its surface, and the
  // surface before the printer whose job may have supplied it.
  ~State() {
    if (cairo) cairo_destroy(cairo);
    if (surface) cairo_surface_destroy(surface);
    printer.reset();
    if (dc) deleteDC(dc);
  }
};

PrintJob::PrintJob() : state(std::make_unique<State>()) {}
PrintJob::~PrintJob() = default;

PrintDialogAnswerer detail::printDialogAnswerer = nullptr;

bool PrintJob::choose(WindowHandle owner) {
  State& s = *state;
  // An installed answerer that returns true replaces the dialog, and the paper fields then keep
  // their defaults.
  if (printDialogAnswerer && printDialogAnswerer(s.fileName, s.dotsPerInch)) {
    // A4 without margins.
    auto dot = s.fileName.rfind('.');
    std::string extension = dot == std::string::npos ? "" : s.fileName.substr(dot + 1);
    // The match is exact and lower case; with another extension, or none, the format stays as it
    // was, at first pdf.
    if (extension == "ps" || extension == "svg") s.format = extension;
  } else {
    Dialogs* shown = dialogs();
    if (!shown) return false;
    PrintSetup setup;
    s.printer.reset(shown->choosePrinter(dialogPlace(owner), setup));
    if (!s.printer) return false;
    s.dotsPerInch = setup.dotsPerInch;
    s.paperWidth = setup.paperWidth;
    s.paperHeight = setup.paperHeight;
    s.marginLeft = setup.marginLeft;
    s.marginTop = setup.marginTop;
    s.fileName = setup.fileName;
    s.format = setup.format;
  }
  // The left and top margins are taken off twice, so the right and bottom ones count as equal to
  // them.
  double printableWidth = s.paperWidth - 2 * s.marginLeft, printableHeight = s.paperHeight - 2 * s.marginTop;
  // Points become dots at 72 points to the inch: the default 595 by 842 at 300 dots per inch gives
  // 2479 by 3508.
  int width = static_cast<int>(std::lround(printableWidth / 72.0 * s.dotsPerInch));
  int height = static_cast<int>(std::lround(printableHeight / 72.0 * s.dotsPerInch));
  s.dc = createPrinterDC(width, height, s.dotsPerInch, s.dotsPerInch);
  return s.dc != nullptr;
}

DCHandle PrintJob::deviceContext() const { return state->dc; }

bool PrintJob::startDocument(const char* name) {
  State& s = *state;
  if (!s.dc) return false;
  // A file name takes precedence; the printer's own job is used only when the name is empty.
  if (!s.fileName.empty()) {
    if (s.format == "ps") s.surface = cairo_ps_surface_create(s.fileName.c_str(), s.paperWidth, s.paperHeight);
    else if (s.format == "svg") s.surface = cairo_svg_surface_create(s.fileName.c_str(), s.paperWidth, s.paperHeight);
    else s.surface = cairo_pdf_surface_create(s.fileName.c_str(), s.paperWidth, s.paperHeight);
    if (s.format == "pdf" && name) cairo_pdf_surface_set_metadata(s.surface, CAIRO_PDF_METADATA_TITLE, name);
  } else {
    if (!s.printer) return false;
    int code = 0;
    std::string why;
    cairo_surface_t* surface = s.printer->startJob(name, code, why);
    if (!surface) {
      recordError(code, why);
      return false;
    }
    s.printing = true;
    // Takes a reference of our own, so that the destroy in endDocument or the destructor does not
    // use up the printer's.
    s.surface = cairo_surface_reference(surface);
  }
  // Cairo returns an error surface rather than null, for instance when it cannot allocate, so the
  // status has to be asked for.
  if (cairo_surface_status(s.surface) != CAIRO_STATUS_SUCCESS) {
    recordError(static_cast<int>(cairo_surface_status(s.surface)), "Couldn't start the printed document");
    return false;
  }
  s.cairo = cairo_create(s.surface);
  // One unit is one printer dot, from the corner of the printable area.
  cairo_translate(s.cairo, s.marginLeft, s.marginTop);
  // Scaling comes after the translation because the margins are in points; at 300 dots per inch
  // one dot is 0.24 points.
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
  // The device context borrows this pointer, so it is cleared before the cairo context is
  // destroyed.
  if (DCRecord* record = findDC(s.dc)) record->cairo = nullptr;
  cairo_destroy(s.cairo);
  s.cairo = nullptr;
  // Finishing writes out what is still pending, which can fail, so the status is read afterwards
  // and before the surface is released.
  cairo_surface_finish(s.surface);
  bool ok = cairo_surface_status(s.surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s.surface);
  s.surface = nullptr;
  if (s.printing) {
    s.printing = false;
    // The job is sent only once its surface is finished and our reference dropped.
    s.printer->send();
  }
  return ok;
}

void PrintJob::cancel() {
  State& s = *state;
  if (s.dc) deleteDC(s.dc);
  s.dc = nullptr;
}

}  // namespace platform
