#include "platform/Gtk.h"

#include <gtk/gtk.h>

namespace platform {

bool ensureGtk() {
  static const bool ready = gtk_init_check(nullptr, nullptr);
  return ready;
}

void drainGtkEvents() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace platform
