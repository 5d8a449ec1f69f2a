#pragma once

#include <string>

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

typedef struct _cairo_surface cairo_surface_t;

// The dialogs module's side of the desktop's boxes and dialogs. The boxes, the open and
// save dialogs and the print dialog over GTK live in a module of their own
// (linux/dialogs/), loaded the first time one is shown, so that a run that shows none
// never loads GTK. The module hands out its one Dialogs object through one C function.

namespace platform::detail {

// Where a dialog opens: centred on the owner's frame window, or on the screen when
// `frame` is 0.
struct DialogPlace {
  unsigned long frame = 0;                  // the X window
  int x = 0, y = 0, width = 0, height = 0;  // its place and size on the screen
};

// The page the print dialog chose, in points, and its printer's dots per inch.
struct PrintSetup {
  int dotsPerInch = 300;
  double paperWidth = 595.0, paperHeight = 842.0;
  double marginLeft = 0, marginTop = 0;
  // "Print to File": the file and its format ("pdf", "ps" or "svg"); empty for a printer.
  std::string fileName;
  std::string format = "pdf";
};

// The printer the print dialog chose, with its settings; destroying it lets them go.
class PrinterChoice {
 public:
  virtual ~PrinterChoice() = default;
  // The surface the printed document is drawn on (the job keeps it; take a reference to
  // hold it longer), or null with the reason in code and why.
  virtual cairo_surface_t* startJob(const char* name, int& code, std::string& why) = 0;
  // Sends the finished document to the printer and waits until it is gone.
  virtual void send() = 0;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Starts the toolkit once; false when it cannot reach a display.
  virtual bool start() = 0;
  virtual void showMessage(const char* text, const char* caption, BoxIcon icon, const DialogPlace& place) = 0;
  virtual bool ask(const char* text, const char* caption, const char* yes, const char* no, const DialogPlace& place) = 0;
  // False when there is no display to beep on.
  virtual bool beep() = 0;
  // The chosen file's full path and the 1-based index of the filter in force; false when
  // cancelled.
  virtual bool chooseFile(const FileDialogOptions& options, const DialogPlace& place, std::string& path,
                          int& filterIndex) = 0;
  // The chosen printer (owned by the caller) and its page, or null when cancelled.
  virtual PrinterChoice* choosePrinter(const DialogPlace& place, PrintSetup& setup) = 0;
};

using MakeDialogs = Dialogs* (*)();
inline constexpr const char* dialogsModuleName = "dialogs.so";
inline constexpr const char* makeDialogsSymbol = "scenolux_make_dialogs";

// The started dialogs of the module, loaded and started on first use; null when the
// module cannot be loaded or cannot reach a display (the reason is then printed on the
// console once, and the callers go on without the dialog).
Dialogs* dialogs();

}  // namespace platform::detail
