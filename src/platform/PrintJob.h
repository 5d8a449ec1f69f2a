#pragma once

#include <memory>
#include <string>

#include "platform/WindowTypes.h"

// One printed document of one or more pages, through the desktop's print dialog.
// "Print to File" writes a PDF (or PostScript or SVG, as chosen) without any printer.
// The job's device context measures the printable part of the page in printer dots
// (HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY of getDeviceCaps); pictures reach the page
// with bitBlt or stretchBlt from a window or bitmap.

namespace platform {

class PrintJob {
 public:
  PrintJob();
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Shows the print dialog over the window; false when it is cancelled or cannot be shown.
  bool choose(WindowHandle owner);
  DCHandle deviceContext() const;
  bool startDocument(const char* name);
  bool startPage();
  bool endPage();
  bool endDocument();
  // Drops the job before its document starts.
  void cancel();

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace platform
