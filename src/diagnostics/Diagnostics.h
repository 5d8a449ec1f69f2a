#pragma once

// The console and the general error and warning boxes. Every part of the program may
// report through these: they need nothing but the platform's console and message box.
// The reports that point into a scene file are in language/sceneFileReports.h.
//
// Every error prints to the console, shows an "Error" box (when the program is
// interactive, see platform/MessageBox.h) and then ends the process with status 1.
// Warnings print and return.

#define SCENOLUX_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// Makes the terminal the program's console: unbuffered output, titled.
void openConsole();

// General error: prints the message, shows it in an "Error" box, exits with status 1.
[[noreturn]] void fatalError(const char* format, ...) SCENOLUX_PRINTF(1, 2);

// Prints the message, beeps and shows it in a warning box; returns when it closes.
void showWarning(const char* format, ...) SCENOLUX_PRINTF(1, 2);

// Show the platform's text for its last error (see platform/LastError.h).
void showLastErrorInfo();
void showLastError();

// How an error ends the program. The default exits with status 1; a fuzz target or a
// test may install a handler that unwinds instead (it must not return).
using ErrorExitHandler = void (*)();
void setErrorExitHandler(ErrorExitHandler handler);
[[noreturn]] void exitAfterError();
