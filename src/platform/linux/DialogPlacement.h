#pragma once

#include <gtk/gtk.h>

#include "platform/WindowTypes.h"

// GTK dialogs belong to a window of this layer: they stay above it (transient for it)
// and open centred on it.

namespace platform::detail {

// The top-level window a dialog belongs to: the owner's top-level window when an owner
// is given, otherwise the active window (the one with the keyboard, else the newest
// visible top-level window). Null when there is none.
WindowHandle dialogOwner(WindowHandle owner);

// Realizes the dialog, makes it transient for the owner's top-level window (see
// dialogOwner) and moves it so that its centre is the centre of that window.
void placeDialogOver(GtkWidget* dialog, WindowHandle owner);

}  // namespace platform::detail
