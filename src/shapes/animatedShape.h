#pragma once

#include <memory>

#include "animation/Interpolator.h"
#include "animation/matrixRotationInterp.h"
#include "shapes/shape.h"

// Moves another shape, its object, over time. Up to four channels, each driven by
// interpolators, make the animated transform applied around the object: a translation,
// a rotation given as angles about z, y and x, a rotation given as a matrix of three
// interpolated columns, and a scale, in that order. The channels are evaluated at the
// time of the latest setTime whenever the shape is drawn or prepared.
//
// The block takes no attribute keywords, so the shape's own attributes keep their
// defaults unless a drag of the picked shape moves it; the model matrix includes them
// all the same, so that it always matches applyTransform.
class animatedShape : public shape {
 public:
  animatedShape();
  ~animatedShape() override;

  // Those of the object, in its own coordinates (not animated); (0, 0, 0, 1) without one.
  vector4 center() override;
  vector4 extent() override;
  void bounds(vector4& minimum, vector4& maximum) override;
  // The object's draw.
  void drawGeometry() override;
  // The base transform of the shape's attributes, then the animated transform.
  void applyTransform() override;
  // Stores the time and hands it to the own shader and the object.
  void setTime(float seconds) override;
  void prepare() override;
  void unprepare() override;
  // "object", "pos...", "sc...", "rot..." and "mat..." up to "end" (not consumed).
  void readBody(tokenReader& reader) override;
  // The parent's model matrix times the own attributes and the animated transform, and
  // its normal matrix.
  void pushModelMatrix() override;

  // The animated transform at the stored time, as the matrix that multiplies on the right.
  matrix animatedTransform();

  shape* object = nullptr;  // not owned
  std::unique_ptr<Interpolator> position;
  std::unique_ptr<Interpolator> scaling;
  std::unique_ptr<Interpolator> rotating;
  std::unique_ptr<matrixRotationInterp> matrixRotation;
  float time = 0;

 private:
  // Marks calls that are reaching down into the object, one bit per kind of call. A shape
  // tree that leads back to this shape (through a component holding it, say) would
  // otherwise recurse without end; the inner call of the same kind then does nothing
  // for the object.
  enum : unsigned {
    visitingDraw = 1,
    visitingTime = 2,
    visitingPrepare = 4,
    visitingUnprepare = 8,
    visitingBounds = 16,
  };
  unsigned visiting = 0;
  class visit;
};
