#pragma once

// Prints the window-system or GL failure recorded since the last report (an X error,
// or a GLX call that failed) as one line on standard error, "Win32 Error:  " and the
// failure's text (or its code when it has no text), and forgets it. Prints nothing
// when nothing failed.
void reportWin32Error();
