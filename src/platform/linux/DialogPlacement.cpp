#include "platform/linux/DialogPlacement.h"

#include <gdk/gdkx.h>

#include <algorithm>

#include "platform/linux/WindowSystemInternal.h"

namespace platform::detail {

WindowHandle dialogOwner(WindowHandle owner) {
  State* s = state();
  if (!s) return nullptr;
  auto shown = [](WindowHandle window) {
    WindowRecord* record = findWindow(window);
    return record && !record->parent && isVisibleOnScreen(*record) ? window : nullptr;
  };
  if (owner && findWindow(owner)) return shown(topLevelOf(owner));
  if (s->focus && findWindow(s->focus))
    if (WindowHandle top = shown(topLevelOf(s->focus))) return top;
  for (auto it = s->creationOrder.rbegin(); it != s->creationOrder.rend(); ++it)
    if (WindowHandle top = shown(*it)) return top;
  return nullptr;
}

void placeDialogOver(GtkWidget* dialog, WindowHandle owner) {
  WindowHandle top = dialogOwner(owner);
  WindowRecord* record = top ? findWindow(top) : nullptr;
  GdkDisplay* display = gtk_widget_get_display(dialog);
  if (!record || !GDK_IS_X11_DISPLAY(display)) {
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    return;
  }
  State& s = S();
  XSync(s.display, False);
  // Where the window is now (a window manager may have put it elsewhere than asked).
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(s.display, record->frame, s.root, 0, 0, &x, &y, &child);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(s.display, record->frame, &attributes)) return;

  gtk_widget_realize(dialog);
  if (GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, record->frame)) {
    gdk_window_set_transient_for(gtk_widget_get_window(dialog), parent);
    g_object_unref(parent);
  }
  GtkRequisition natural{};
  gtk_widget_get_preferred_size(dialog, nullptr, &natural);
  int width = 0, height = 0;
  gtk_window_get_default_size(GTK_WINDOW(dialog), &width, &height);
  width = std::max(width, natural.width);
  height = std::max(height, natural.height);
  int left = x + attributes.width / 2 - width / 2;
  int topEdge = y + attributes.height / 2 - height / 2;
  gtk_window_move(GTK_WINDOW(dialog), std::max(0, left), std::max(0, topEdge));
}

}  // namespace platform::detail
