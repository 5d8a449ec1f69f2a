#pragma once

// Synthetic pointer and keyboard input through the display's test extension, for tests
// that drive real windows. Test builds only: the library scenolux_platform_testing, which
// the program never links. Positions are screen coordinates. The functions may be called
// from a thread other than the one running the windows.

namespace platform {

// True when the display offers the test extension.
bool testInputAvailable();
void testMovePointer(int x, int y);
// button 1 left, 2 middle, 3 right.
void testButton(int button, bool press);
void testClick(int x, int y, int button = 1);
// Presses and releases the key of a key symbol name such as "a", "space" or "Control_L".
void testKey(const char* keyName, bool press);
// Types printable ASCII text ("\n" presses Return), with Shift where a character needs it.
void testType(const char* text);
// Waits until a window with this title is shown (mapped) on the screen, at most
// timeoutMilliseconds; true when it is.
bool testWaitForWindow(const char* title, int timeoutMilliseconds);

}  // namespace platform
