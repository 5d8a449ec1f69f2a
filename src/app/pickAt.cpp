#include "app/Application.h"

// A right-button press in the drawing area: picks the shapes under the mouse and selects
// one for dragging. Picking is not there yet: nothing is selected.
void Application::pickAt(int, int) { pickedShape = nullptr; }
