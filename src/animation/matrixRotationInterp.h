#pragma once

#include <memory>

#include "animation/Interpolator.h"
#include "geometry/matrix.h"

class tokenReader;

// A rotation whose three columns are each moved by an interpolator. The matrix is used
// as the columns give it; nothing makes it orthonormal.
class matrixRotationInterp {
 public:
  static constexpr int columnCount = 3;

  matrixRotationInterp() = default;
  virtual ~matrixRotationInterp() = default;
  matrixRotationInterp(const matrixRotationInterp&) = delete;
  matrixRotationInterp& operator=(const matrixRotationInterp&) = delete;

  // Reads three "column" words, each followed by an interpolator block.
  virtual void read(tokenReader& reader);

  // The 4 x 4 matrix at time t: the columns' values in the upper-left 3 x 3, 1 at (3, 3).
  matrix valueAt(float t) const;

  // The interpolator of column j (x, y, z), or none before read.
  Interpolator* column(int j) const { return j >= 0 && j < columnCount ? columns[j].get() : nullptr; }

 private:
  std::unique_ptr<Interpolator> columns[columnCount];
};
