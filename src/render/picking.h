#pragma once

#include <cstdint>
#include <vector>

#include "geometry/LinkedList.h"

class shape;

// Picking: scene::pick draws the shown shape once more in OpenGL's selection mode and
// gives one list per hit record, innermost shape first, the drawn shape last. These
// turn a pick into the console listing and into the shape that dragging moves.

// The hits of one pick, in the order OpenGL recorded them. Beside the lists,
// nearestDepths holds each record's smallest depth, hit by hit (0 at the near plane,
// 0xFFFFFFFF at the far one): the order of the records is the drawing order, not the
// order from front to back.
class pickHits : public LinkedList<LinkedList<shape*>> {
 public:
  std::vector<std::uint32_t> nearestDepths;
};

// Prints "Detected <n> objects at (x, y)", an empty line, and for each hit "Object <i>"
// with the names of its shapes one per line behind a tab, and an empty line.
void printPickHits(pickHits& hits, int x, int y);

// The hit in front: the one with the smallest depth, the first of them when several are
// as near. Null when nothing was hit.
LinkedList<shape*>* nearestHit(pickHits& hits);

// The shape that contained the innermost shape of the hit in front (the second of its
// list): the one a drag moves. Null when nothing was hit or that hit holds a single
// shape, so that dragging moves the camera.
shape* shapeToMove(pickHits& hits);
