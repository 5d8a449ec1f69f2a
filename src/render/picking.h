#pragma once

#include "geometry/LinkedList.h"

class shape;

// Picking: scene::pick draws the shown shape once more in OpenGL's selection mode and
// gives one list per hit record, innermost shape first, the drawn shape last. These
// turn a pick into the console listing and into the shape that dragging moves.

using pickHits = LinkedList<LinkedList<shape*>>;

// Prints "Detected <n> objects at (x, y)", an empty line, and for each hit "Object <i>"
// with the names of its shapes one per line behind a tab, and an empty line.
void printPickHits(pickHits& hits, int x, int y);

// The shape that contained the innermost shape of the first hit (the second of its
// list): the one a drag moves. Null when nothing was hit or the first hit holds a
// single shape, so that dragging moves the camera.
shape* shapeToMove(pickHits& hits);
