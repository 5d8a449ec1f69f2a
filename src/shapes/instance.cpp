/*
 * Stands in for a master shape that it points to but does not own, handing measuring, timing,
 * preparing and drawing on to it. Both setMaster overloads store the master and register the
 * instance under a free name built from the master's. When a scene is read, read finds the master
 * by name, sets it and leaves what follows to readAttributes.
 */
#include "shapes/instance.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

#include "geometry/DrawingStacks.h"
#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/shader.h"
#include "shapes/component.h"
#include "shapes/shapeRegistry.h"

namespace {

// The first name "<master>_NNN" (at least three digits) not yet in the registry. A long
// master name is cut so that the whole name fits the length the registry keeps.
void freeInstanceName(const char* masterName, char (&name)[shape::maxName + 1]) {
  // If ball_000 is taken, an instance of ball becomes ball_001. After _999 the number gains a
  // fourth digit, which leaves the master's part one character less room.
  for (int n = 0;; ++n) {
    char number[16];
    int digits = std::snprintf(number, sizeof number, "_%03d", n);
    int room = shape::maxName - digits;
    std::snprintf(name, sizeof name, "%.*s%s", room, masterName, number);
    // The registry holds at most shapeRegistrySize shapes, so a free name comes soon.
    if (!findShape(name)) return;
  }
}

}  // namespace

instance::instance(const char* masterName) : shape("instance", "") { setMaster(masterName); }

instance::instance(shape* newMaster) : shape("instance", "") { setMaster(newMaster); }

void instance::setMaster(const char* masterName) {
  if (!masterName || !*masterName) {
    master = nullptr;
    registerShape(this, "instance");
    return;
  }
  char name[maxName + 1];
  freeInstanceName(masterName, name);
  shape* found = findShape(masterName);
  if (!found) fatalError("Cannot find master object %s", masterName);
  master = found;
  registerShape(this, name);
}

void instance::setMaster(shape* newMaster) {
  if (!newMaster) {
    setMaster("");
    return;
  }
  char name[maxName + 1];
  freeInstanceName(newMaster->objectName, name);
  master = newMaster;
  registerShape(this, name);
}

// The master's value is returned as it is, without this instance's transform.
vector4 instance::center() { return master ? master->center() : vector4(0, 0, 0, 1); }

vector4 instance::extent() { return master ? master->extent() : vector4(0, 0, 0, 1); }

void instance::bounds(vector4& minimum, vector4& maximum) {
  if (master) {
    master->bounds(minimum, maximum);
    return;
  }
  minimum = maximum = vector4(0, 0, 0, 1);
}

void instance::drawGeometry() {
  if (!master) return;
  // The matrix is restored after the master has drawn, so that its changes to it do not reach the
  // shapes drawn next.
  glPushMatrix();
  master->draw();
  glPopMatrix();
}

void instance::setTime(float seconds) {
  if (master) master->setTime(seconds);
  if (ownShader) ownShader->setTime(seconds);
}

void instance::prepare() {
  pushModelMatrix();
  if (ownShader) ownShader->prepare(modelMatrixStack.top());
  if (master) master->prepare();
  popModelMatrix();
}

void instance::unprepare() {
  // The reverse of the order in prepare: the master first, then this instance's shader.
  if (master) master->unprepare();
  if (ownShader) ownShader->unprepare();
}

void instance::read(tokenReader& reader) {
  wordBuffer word;
  reader.readWord(word);
  shape* found = findShape(word);
  if (!found) reportError(reader, word, "Couldn't find shape %s for instance in component", word);
  // A component can be found by name while its block is still open; as a master inside itself it
  // would make drawing recurse without end.
  if (component::isBeingRead(found)) reportError(reader, word, "Component %s cannot contain itself", word);
  setMaster(found);
  reader.skipNumbers();
  readAttributes(reader);
}
