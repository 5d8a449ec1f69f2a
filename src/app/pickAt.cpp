#include "app/Application.h"
#include "render/picking.h"
#include "shapes/shape.h"

// A right-button press in the drawing area: lists every shape under the mouse on the
// console, hit by hit in the order they were drawn, and selects for dragging the one
// that contained the innermost shape of the hit in front (a ball standing on a floor,
// not the floor drawn before it). Nothing hit, or a hit on the drawn shape alone,
// selects nothing, and dragging moves the camera again.
void Application::pickAt(int x, int y) {
  pickHits hits = theScene.pick(x, y);
  printPickHits(hits, x, y);
  pickedShape = shapeToMove(hits);
  pickedShapeName = pickedShape ? pickedShape->selectionName : 0;
}
