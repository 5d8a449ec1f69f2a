#include "platform/linux/Gtk.h"

#include <gtk/gtk.h>

#include "platform/linux/X11Display.h"
#include "platform/linux/X11ErrorTrap.h"

namespace platform {

bool ensureGtk() {
  static const bool ready = [] {
    bool started = gtk_init_check(nullptr, nullptr);
    // GTK puts its own X error handler in place; ours goes back on top and passes GTK's
    // errors on to it.
    installX11ErrorHandler(x11Display());
    return started;
  }();
  return ready;
}

void drainGtkEvents() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace platform
