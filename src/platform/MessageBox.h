#pragma once

// Modal message boxes and the warning beep.
//
// Boxes appear only when the program has declared itself interactive and a display
// can be reached; otherwise (tests, batch rendering, no display) the text has already
// gone to the console and the box is skipped, so nothing ever waits for a click that
// cannot come.

namespace platform {

enum class BoxIcon { Plain, Information, Warning, Error };

void setInteractive(bool on);
bool interactive();

// True when an X display can be opened (checked once, then remembered).
bool displayAvailable();

// Shows a modal box with one OK button and returns when it is closed.
void showMessageBox(const char* text, const char* caption, BoxIcon icon);

// Sounds the desktop's warning beep (the terminal bell when there is no display).
void beep();

}  // namespace platform
