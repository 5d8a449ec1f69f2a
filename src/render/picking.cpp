// Picking the shapes under a point of the drawing area with OpenGL's selection mode.
#include "render/picking.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstddef>
#include <cstdint>
#include <iostream>

#include "geometry/DrawingStacks.h"
#include "render/GLErrorReport.h"
#include "render/OpenGLWin.h"
#include "render/scene.h"
#include "render/sceneCamera.h"
#include "shapes/selectionNames.h"
#include "shapes/shape.h"
#include "shapes/shapeFactory.h"

namespace {

constexpr int selectionBufferSize = 4096;

// Turns `records` hit records of the selection buffer (names count, two depths, then
// the names from the bottom of the name stack up) into lists, innermost shape first,
// with each record's smallest depth. A record that would run past the buffer ends the
// reading; a name that no live shape has is left out.
pickHits readHitRecords(const GLuint* buffer, int records) {
  pickHits hits;
  int at = 0;
  for (int record = 0; record < records; ++record) {
    if (at + 3 > selectionBufferSize) break;
    GLuint names = buffer[at];
    if (names > static_cast<GLuint>(selectionBufferSize - at - 3)) break;
    const GLuint* first = buffer + at + 3;
    LinkedList<shape*> shapes;
    for (GLuint i = names; i > 0; --i) {
      shape* named = shapeForSelectionName(first[i - 1]);
      if (named) shapes.append(named);
    }
    hits.append(shapes);
    hits.nearestDepths.push_back(buffer[at + 1]);
    at += 3 + static_cast<int>(names);
  }
  return hits;
}

}  // namespace

pickHits scene::pick(int x, int y) {
  if (!glWindow || !currentShape || resizing) return {};
  int width = glWindow->width(), height = glWindow->height();
  if (width <= 0 || height <= 0) return {};

  drawingStacksKept kept;
  glWindow->makeCurrent();
  applyDerivedViewSettings(*this);

  GLuint buffer[selectionBufferSize] = {};
  glSelectBuffer(selectionBufferSize, buffer);
  glRenderMode(GL_SELECT);

  int viewport[4];
  pictureViewport(*this, width, height, viewport);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  pickRegion region{static_cast<double>(x),
                    static_cast<double>(height - y),
                    {viewport[0], viewport[1], viewport[2], viewport[3]}};
  setUpCamera(*this, perspective(fov, aspect, nearDistance, farDistance), lookAt(camera, interest, up), &region);

  glInitNames();
  glWindow->clear();
  setCurrentScene(this);
  currentShape->draw();

  GLint records = glRenderMode(GL_RENDER);  // negative when the buffer overflowed
  reportWin32Error();
  return readHitRecords(buffer, records > 0 ? records : 0);
}

void printPickHits(pickHits& hits, int x, int y) {
  std::cout << "Detected " << hits.count() << " objects at (" << x << ", " << y << ")\n\n";
  int index = 0;
  for (hits.rewind(); !hits.atEnd(); hits.next(), ++index) {
    std::cout << "Object " << index << "\n";
    LinkedList<shape*>& shapes = hits.current();
    for (shapes.rewind(); !shapes.atEnd(); shapes.next()) std::cout << "\t" << shapes.current()->objectName << "\n";
    std::cout << "\n";
  }
  std::cout << std::flush;
}

LinkedList<shape*>* nearestHit(pickHits& hits) {
  LinkedList<shape*>* nearest = nullptr;
  std::uint32_t nearestDepth = 0;
  std::size_t index = 0;
  for (hits.rewind(); !hits.atEnd(); hits.next(), ++index) {
    // Lists made without depths count as far away, so the first of them wins.
    std::uint32_t depth = index < hits.nearestDepths.size() ? hits.nearestDepths[index] : UINT32_MAX;
    if (!nearest || depth < nearestDepth) {
      nearest = &hits.current();
      nearestDepth = depth;
    }
  }
  return nearest;
}

shape* shapeToMove(pickHits& hits) {
  LinkedList<shape*>* nearest = nearestHit(hits);
  if (!nearest) return nullptr;
  nearest->rewind();
  if (nearest->atEnd()) return nullptr;
  nearest->next();
  return nearest->atEnd() ? nullptr : nearest->current();
}
