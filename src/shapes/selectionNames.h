#pragma once

#include <cstdint>

class shape;

// The names that shapes push on the OpenGL name stack while they draw. A name must be
// 32 bits, which an object address is not on a 64-bit system, so every live shape gets
// a small number of its own and this table maps the numbers back to the shapes.
// Name 0 is never given out.

std::uint32_t assignSelectionName(shape* s);
// Forgets the name; the shape's destructor calls it.
void releaseSelectionName(std::uint32_t name);
// The live shape that has the name, or null.
shape* shapeForSelectionName(std::uint32_t name);
