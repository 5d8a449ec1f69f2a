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

// Shows a modal box with one OK button and returns when it is closed. The box belongs to
// the active window: it stays above it and opens centred on it.
void showMessageBox(const char* text, const char* caption, BoxIcon icon);

// Asks a question in a modal box of the active window with two buttons, `yes` (the
// default) and `no` (also Escape and closing the box); true for `yes`. Where no box can
// be shown the answer is `no`, so nothing is done that nobody agreed to.
bool askQuestion(const char* text, const char* caption, const char* yes, const char* no);

// While set, every box (showMessageBox) is first offered to the handler; when it returns
// true the box is not shown. The window uses it to show errors in its drawing area.
using BoxHandler = bool (*)(const char* text, const char* caption);
void setBoxHandler(BoxHandler handler);

// Sounds the desktop's warning beep (the terminal bell when there is no display).
void beep();

}  // namespace platform
