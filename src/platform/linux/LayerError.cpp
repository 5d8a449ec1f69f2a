#include "platform/LayerError.h"

#include <X11/Xlib.h>

#include <cstdio>

#include "platform/LastError.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/X11ErrorTrap.h"

namespace platform {

namespace {

bool pending = false;
LayerError recorded;
unsigned long errorCount = 0;
// The handler that was in place before ours (GTK's, for the connection it opened itself).
XErrorHandler otherHandler = nullptr;

int recordX11Error(Display* display, XErrorEvent* event) {
  // Errors of another connection belong to whoever opened it.
  if (display != x11Display()) return otherHandler ? otherHandler(display, event) : 0;
  char text[256] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  std::string line = text;
  if (event->request_code < 128) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", event->request_code);
    char name[128] = {};
    XGetErrorDatabaseText(display, "XRequest", number, "", name, sizeof name);
    line += name[0] ? std::string(", request ") + name : std::string(", request ") + number;
  } else {
    // Naming an extension's request would need a round trip, which an error handler must not make.
    char request[48];
    std::snprintf(request, sizeof request, ", extension request %d.%d", event->request_code, event->minor_code);
    line += request;
  }
  noteLayerError(event->error_code, line);
  ++errorCount;
  return 0;
}

}  // namespace

void installX11ErrorHandler(Display* display) {
  if (!display) return;
  XErrorHandler previous = XSetErrorHandler(recordX11Error);
  if (previous && previous != recordX11Error) otherHandler = previous;
}

Display* glDisplay() {
  Display* display = x11Display();
  // Set every time: a library (GTK, for one) may have put a handler of its own in
  // place since, and the traps below count only what this one sees.
  installX11ErrorHandler(display);
  return display;
}

X11ErrorTrap::X11ErrorTrap(Display* display) : display(display) {
  if (display) XSync(display, False);
  errorsBefore = errorCount;
}

bool X11ErrorTrap::failed() {
  if (display) XSync(display, False);
  return errorCount != errorsBefore;
}

void noteLayerError(int code, const std::string& text) {
  pending = true;
  recorded.code = code;
  recorded.text = text;
  recordError(code, text);
}

bool takeLayerError(LayerError& error) {
  if (Display* display = glDisplay()) XSync(display, False);
  if (!pending) return false;
  error = recorded;
  pending = false;
  recorded = {};
  clearLastError();
  return true;
}

}  // namespace platform
