#pragma once

// GTK is started only when a box or dialog is first needed.

namespace platform {

// Initialises GTK once; false when it cannot reach a display.
bool ensureGtk();

// Runs GTK's pending events so a closed dialog disappears from the screen at once.
void drainGtkEvents();

}  // namespace platform
