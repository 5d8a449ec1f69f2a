#include <cmath>

#include "app/Application.h"
#include "shapes/selectionNames.h"

namespace {

// One notch of the wheel toward the user takes the camera 10 % farther from the interest
// point; one notch away brings it back by the same factor.
constexpr double wheelNotchFactor = 1.1;
constexpr double wheelNotch = 120;

}  // namespace

// One step of a left-button drag in the drawing area (and of an arrow key, as a
// one-pixel drag from (0, 0)): the move, in drawing-area widths both ways, goes to the
// picked shape, or else to the camera in the mode the "Mouse" menu checks. The frame is
// drawn again at once.
void Application::mouseDrag(int x, int y) {
  int width = drawingArea.width();
  double dx = width > 0 ? static_cast<double>(x - lastMouseX) / width : 0;
  double dy = width > 0 ? static_cast<double>(y - lastMouseY) / width : 0;
  lastMouseX = x;
  lastMouseY = y;

  // A shape picked from an earlier file is gone: the drag moves the camera again.
  if (pickedShape && shapeForSelectionName(pickedShapeName) != pickedShape) pickedShape = nullptr;
  if (pickedShape) {
    theScene.moveShape(pickedShape, static_cast<float>(dx), static_cast<float>(dy));
  } else if (mainWindow.menuBar()) {
    if (mainWindow.isMenuItemChecked("Rotate", "Mouse"))
      theScene.orbitCamera(static_cast<float>(dx), static_cast<float>(dy));
    else if (mainWindow.isMenuItemChecked("Translate", "Mouse"))
      theScene.slideCamera(static_cast<float>(dx), static_cast<float>(dy));
    else if (mainWindow.isMenuItemChecked("In/Out", "Mouse"))
      theScene.dollyCamera(static_cast<float>(dx), static_cast<float>(dy));
  }
  theScene.drawFrame(true, "");
}

// The wheel over the drawing area moves the camera toward the interest point (turned
// away from the user) or away from it, whatever the mouse mode.
void Application::mouseWheel(int delta) {
  // dollyCamera(dx) makes the distance 1 + 2 dx times what it was.
  double factor = std::pow(wheelNotchFactor, -delta / wheelNotch);
  theScene.dollyCamera(static_cast<float>((factor - 1) / 2), 0);
  theScene.drawFrame(true, "");
}
