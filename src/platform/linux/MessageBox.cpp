#include "platform/MessageBox.h"

#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <cstdio>

#include "platform/linux/DialogAnswers.h"
#include "platform/linux/DialogPlacement.h"
#include "platform/linux/Gtk.h"

namespace platform {

namespace {
bool interactiveMode = false;
}

void setInteractive(bool on) { interactiveMode = on; }
bool interactive() { return interactiveMode; }

bool displayAvailable() {
  static const bool available = [] {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XCloseDisplay(display);
    return true;
  }();
  return available;
}

namespace {
BoxHandler boxHandler = nullptr;
}

void setBoxHandler(BoxHandler handler) { boxHandler = handler; }

void showMessageBox(const char* text, const char* caption, BoxIcon icon) {
  if (boxHandler && boxHandler(text ? text : "", caption ? caption : "")) return;
  if (!interactiveMode || !displayAvailable() || !ensureGtk()) return;
  GtkMessageType type = GTK_MESSAGE_OTHER;
  switch (icon) {
    case BoxIcon::Plain: type = GTK_MESSAGE_OTHER; break;
    case BoxIcon::Information: type = GTK_MESSAGE_INFO; break;
    case BoxIcon::Warning: type = GTK_MESSAGE_WARNING; break;
    case BoxIcon::Error: type = GTK_MESSAGE_ERROR; break;
  }
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s", text);
  gtk_window_set_title(GTK_WINDOW(box), caption);
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  detail::placeDialogOver(box, nullptr);
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  drainGtkEvents();
}

namespace detail {
QuestionAnswerer questionAnswerer = nullptr;
}  // namespace detail

bool askQuestion(const char* text, const char* caption, const char* yes, const char* no) {
  bool answer = false;
  if (detail::questionAnswerer && detail::questionAnswerer(text, answer)) return answer;
  if (!interactiveMode || !displayAvailable() || !ensureGtk()) return false;
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", text);
  gtk_dialog_add_buttons(GTK_DIALOG(box), no, GTK_RESPONSE_NO, yes, GTK_RESPONSE_YES, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_YES);
  gtk_window_set_title(GTK_WINDOW(box), caption);
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  detail::placeDialogOver(box, nullptr);
  answer = gtk_dialog_run(GTK_DIALOG(box)) == GTK_RESPONSE_YES;
  gtk_widget_destroy(box);
  drainGtkEvents();
  return answer;
}

void beep() {
  if (interactiveMode && displayAvailable() && ensureGtk()) {
    if (GdkDisplay* display = gdk_display_get_default()) {
      gdk_display_beep(display);
      return;
    }
  }
  if (interactiveMode) std::fputc('\a', stderr);
}

}  // namespace platform
