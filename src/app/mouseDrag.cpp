#include "app/Application.h"

// One step of a left-button drag in the drawing area (and of an arrow key, as a
// one-pixel drag from (0, 0)): moves the camera in the mode the "Mouse" menu checks, or
// the picked shape. The camera modes are not there yet: the step is only remembered.
void Application::mouseDrag(int x, int y) {
  lastMouseX = x;
  lastMouseY = y;
}
