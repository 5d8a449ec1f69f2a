#pragma once

#include "platform/WindowTypes.h"
#include "platform/linux/Dialogs.h"

// The desktop's dialogs belong to a window of this layer: they stay above it (transient
// for it) and open centred on it.

namespace platform::detail {

// The top-level window a dialog belongs to: the owner's top-level window when an owner
// is given, otherwise the active window (the one with the keyboard, else the newest
// visible top-level window). Null when there is none.
WindowHandle dialogOwner(WindowHandle owner);

// Where a dialog of the owner opens (see dialogOwner): over that window's frame as it is
// on the screen now, or centred on the screen when there is none.
DialogPlace dialogPlace(WindowHandle owner);

}  // namespace platform::detail
