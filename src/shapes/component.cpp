/*
 * Keeps a group of shapes as a list of owned instances and answers for the group by walking that
 * list in order. readBody fills the list from a scene block; drawing, timing and preparing then go
 * from each instance to its master, which may itself be a component. A flag per component and a
 * counter shared by the whole file mark the blocks still open, so that hierarchies that contain
 * themselves or grow too deep are refused during reading.
 */
#include "shapes/component.h"

#include <algorithm>
#include <cstring>

#include "geometry/DrawingStacks.h"
#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/shader.h"
#include "shapes/shapeFactory.h"

component::component(const char* name) : shape("component", name) { children.reserve(10); }

component::~component() { removeAllChildren(); }

void component::addChild(instance* child) { children.emplace_back(child); }

void component::removeAllChildren() {
  // Deleted one by one in order; each destructor removes its own registry entry.
  for (auto& child : children) child.reset();
  children.clear();
  children.shrink_to_fit();
  children.reserve(10);
}

bool component::isBeingRead(const shape* s) {
  // A null pointer or another kind of shape fails the cast and so counts as not being read.
  auto c = dynamic_cast<const component*>(s);
  return c && c->beingRead;
}

int component::depthOf(const shape* s) {
  if (auto c = dynamic_cast<const component*>(s)) return c->depth;
  // The recursion stops at a plain shape or at a component, whose depth is stored: an instance of
  // a plain shape gives 1 + 1 = 2.
  if (auto i = dynamic_cast<const instance*>(s)) return 1 + (i->getMaster() ? depthOf(i->getMaster()) : 0);
  return 1;
}

namespace {
int componentsBeingRead = 0;  // nesting of component blocks defined inside each other
}  // namespace

void component::bounds(vector4& minimum, vector4& maximum) {
  minimum = maximum = vector4(0, 0, 0, 1);
  bool first = true;
  for (auto& child : children) {
    shape* master = child->getMaster();
    if (!master) continue;
    vector4 lo, hi;
    master->bounds(lo, hi);
    // The first box is copied, not merged with the origin: x ranges 2 to 3 and 5 to 6 give 2 to 6,
    // not 0 to 6.
    if (first) {
      minimum = lo;
      maximum = hi;
      first = false;
      continue;
    }
    minimum.x = std::min(minimum.x, lo.x);
    minimum.y = std::min(minimum.y, lo.y);
    minimum.z = std::min(minimum.z, lo.z);
    maximum.x = std::max(maximum.x, hi.x);
    maximum.y = std::max(maximum.y, hi.y);
    maximum.z = std::max(maximum.z, hi.z);
  }
  minimum.w = maximum.w = 1;
}

vector4 component::center() {
  vector4 lo, hi;
  bounds(lo, hi);
  return vector4((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2, 1);
}

vector4 component::extent() {
  vector4 lo, hi;
  bounds(lo, hi);
  return vector4(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1);
}

void component::drawGeometry() {
  for (auto& child : children) child->draw();
}

void component::setTime(float seconds) {
  for (auto& child : children) child->setTime(seconds);
  if (ownShader) ownShader->setTime(seconds);
}

void component::prepare() {
  pushModelMatrix();
  if (ownShader) ownShader->prepare(modelMatrixStack.top());
  for (auto& child : children) child->prepare();
  popModelMatrix();
}

void component::unprepare() {
  for (auto& child : children) child->unprepare();
  if (ownShader) ownShader->unprepare();
}

void component::readBody(tokenReader& reader) {
  removeAllChildren();
  depth = 1;
  int count = 0;
  long at = reader.tell();
  if (!reader.readInt(count)) reportErrorHere(reader, "Component command must be followed by a component count");
  if (count < 0) reportErrorAt(reader, at, "Component count %d of %s cannot be negative", count, objectName);

  // Undone however the block ends, also when an error unwinds (tests, fuzzing).
  struct readingFlag {
    bool& flag;
    explicit readingFlag(bool& f) : flag(f) {
      flag = true;
      // A component defined in place reads its block before this one ends, so the count grows with
      // each level: the 100th open block reaches 2 * 100 = 200 and passes, the 101st reaches 202
      // and is refused.
      ++componentsBeingRead;
    }
    ~readingFlag() {
      flag = false;
      --componentsBeingRead;
    }
  } reading(beingRead);
  // A component inside a component is two shapes deeper (the component and its instance).
  if (2 * componentsBeingRead > maxDepth)
    reportErrorHere(reader, "Component %s is nested too deeply: more than %d levels", objectName, maxDepth);

  wordBuffer word;
  for (int i = 0; i < count; ++i) {
    long start = reader.tell();
    reader.readWord(word);
    if (std::strcmp(word, "object") == 0) {
      // Owned from the start, so that an error while it reads cannot lose it.
      instance* child = new instance("");
      addChild(child);
      child->read(reader);
    } else {
      // Goes back to before the word just read, so that createShape sees the whole definition.
      reader.seekTo(start);
      shape* defined = createShape(reader, sceneBeingRead());
      if (!defined) reportError(reader, word, "Attributes started before all components were found: %s", word);
      addChild(new instance(defined));
    }
    // The new child is last in either branch. Holding a plain shape gives 1 + 2 = 3; holding a
    // component of depth 3 gives 1 + 4 = 5.
    depth = std::max(depth, 1 + depthOf(children.back().get()));
    if (depth > maxDepth)
      reportError(reader, word, "Component %s is nested too deeply: more than %d levels", objectName, maxDepth);
  }
}
