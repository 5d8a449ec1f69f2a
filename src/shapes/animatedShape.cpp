#include "shapes/animatedShape.h"

#include <GL/glew.h>

#include <cstring>

#include "animation/createInterpolator.h"
#include "geometry/DrawingStacks.h"
#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/shader.h"
#include "shapes/shapeRegistry.h"

namespace {

// Reads one channel's interpolator (type word, keys, "end"). One without keys leaves
// the channel empty.
std::unique_ptr<Interpolator> readChannel(tokenReader& reader) {
  std::unique_ptr<Interpolator> channel = createInterpolator(reader);
  if (channel->keyCount() == 0) channel.reset();
  return channel;
}

}  // namespace

// Marks the shape as being visited by one kind of call for the length of that call into
// its object; false (and no mark) when there is no object or the shape is already being
// visited by a call of the same kind. Calls of other kinds (a shader asking for the
// bounds while the object draws, say) still reach the object.
class animatedShape::visit {
 public:
  visit(animatedShape& owner, unsigned kind)
      : owner(owner), kind(kind), entered(owner.object && !(owner.visiting & kind)) {
    if (entered) owner.visiting |= kind;
  }
  ~visit() {
    if (entered) owner.visiting &= ~kind;
  }
  visit(const visit&) = delete;
  visit& operator=(const visit&) = delete;
  explicit operator bool() const { return entered; }

 private:
  animatedShape& owner;
  unsigned kind;
  bool entered;
};

animatedShape::animatedShape() : shape("animatedshape", "") {}

animatedShape::~animatedShape() = default;

vector4 animatedShape::center() {
  if (visit v(*this, visitingBounds); v) return object->center();
  return vector4(0, 0, 0, 1);
}

vector4 animatedShape::extent() {
  if (visit v(*this, visitingBounds); v) return object->extent();
  return vector4(0, 0, 0, 1);
}

void animatedShape::bounds(vector4& minimum, vector4& maximum) {
  if (visit v(*this, visitingBounds); v) {
    object->bounds(minimum, maximum);
    return;
  }
  minimum = maximum = vector4(0, 0, 0, 1);
}

void animatedShape::drawGeometry() {
  if (visit v(*this, visitingDraw); v) object->draw();
}

void animatedShape::setTime(float seconds) {
  time = seconds;
  if (ownShader) ownShader->setTime(seconds);
  if (visit v(*this, visitingTime); v) object->setTime(seconds);
}

void animatedShape::prepare() {
  pushModelMatrix();
  if (ownShader) ownShader->prepare(modelMatrixStack.top());
  if (visit v(*this, visitingPrepare); v) object->prepare();
  popModelMatrix();
}

void animatedShape::unprepare() {
  if (visit v(*this, visitingUnprepare); v) object->unprepare();
  if (ownShader) ownShader->unprepare();
}

void animatedShape::applyTransform() {
  shape::applyTransform();
  if (position) {
    vector4 p = position->valueAt(time);
    glTranslated(p.x, p.y, p.z);
  }
  if (rotating) {
    vector4 r = rotating->valueAt(time);
    glRotated(r.z, 0, 0, 1);
    glRotated(r.y, 0, 1, 0);
    glRotated(r.x, 1, 0, 0);
  }
  if (matrixRotation) glMultMatrixf(matrixRotation->valueAt(time).data());
  if (scaling) {
    vector4 s = scaling->valueAt(time);
    glScaled(s.x, s.y, s.z);
  }
}

matrix animatedShape::animatedTransform() {
  // The same steps, in the same order, as applyTransform gives OpenGL.
  matrix product(4, 4, 1.0f);
  matrix step;
  if (position) {
    vector4 p = position->valueAt(time);
    step.setTranslate(p.x, p.y, p.z);
    product *= step;
  }
  if (rotating) {
    vector4 r = rotating->valueAt(time);
    step.setRotate(r.z, vector4(0, 0, 1));
    product *= step;
    step.setRotate(r.y, vector4(0, 1, 0));
    product *= step;
    step.setRotate(r.x, vector4(1, 0, 0));
    product *= step;
  }
  if (matrixRotation) product *= matrixRotation->valueAt(time);
  if (scaling) {
    vector4 s = scaling->valueAt(time);
    step.setScale(s.x, s.y, s.z);
    product *= step;
  }
  return product;
}

void animatedShape::pushModelMatrix() {
  // The shape's own attributes first, as in applyTransform. A block gives none, but a
  // drag of the picked shape moves it by its translation.
  shape::pushModelMatrix();
  matrix model = modelMatrixStack.pop();
  normalMatrixStack.pop();
  model *= animatedTransform();
  normalMatrixStack.push(model.inverse().transpose());
  modelMatrixStack.push(model);
}

void animatedShape::readBody(tokenReader& reader) {
  object = nullptr;
  wordBuffer word;
  for (;;) {
    reader.peekWords(word, 1);
    if (equals(word, "end")) return;
    reader.readWord(word);
    if (equals(word, "object")) {
      if (object) reportErrorHere(reader, "Only one shape allowed in an AnimatedShape object");
      wordBuffer name;
      reader.readWord(name);
      shape* found = findShape(name);
      if (!found)
        reportErrorHere(reader, "Couldn't find shape '%s' referenced in AnimatedShape '%s'", name, objectName);
      // Drawing a shape that draws itself would never end.
      if (found == this) reportErrorHere(reader, "AnimatedShape '%s' cannot animate itself", objectName);
      object = found;
    } else if (startsWith(word, "pos")) {
      position = readChannel(reader);
    } else if (startsWith(word, "sc")) {
      scaling = readChannel(reader);
    } else if (startsWith(word, "rot")) {
      rotating = readChannel(reader);
    } else if (startsWith(word, "mat")) {
      auto columns = std::make_unique<matrixRotationInterp>();
      columns->read(reader);
      matrixRotation = std::move(columns);
    } else {
      reportError(reader, word, "Unknown command '%s' in AnimatedShape '%s'", word, objectName);
    }
  }
}
