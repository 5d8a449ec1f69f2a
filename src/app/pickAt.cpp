#include "app/Application.h"
#include "render/picking.h"
#include "shapes/shape.h"

// A right-button press in the drawing area: lists the shapes under the mouse on the
// console and selects the one that contained the innermost shape of the first hit for
// dragging. Nothing hit, or a hit on the drawn shape alone, selects nothing, and
// dragging moves the camera again.
void Application::pickAt(int x, int y) {
  pickHits hits = theScene.pick(x, y);
  printPickHits(hits, x, y);
  pickedShape = shapeToMove(hits);
  pickedShapeName = pickedShape ? pickedShape->selectionName : 0;
}
