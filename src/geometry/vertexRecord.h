#pragma once

#include <cstddef>

#include "geometry/vector4.h"

// One vertex as meshes and spheres keep it and as it is uploaded, unchanged, into an
// OpenGL vertex buffer: position at byte 0, normal at 16, texture coordinate at 32.
struct vertexRecord {
  vector4 position;
  vector4 normal;
  vector4 texCoord;
  vector4 dpdu;
  vector4 dpdv;
  // Bookkeeping used only while a mesh is built; shaders ignore it.
  float scratch[4];
};

static_assert(sizeof(vertexRecord) == 96, "vertexRecord is uploaded to GL as a 96-byte record");
static_assert(offsetof(vertexRecord, normal) == 16 && offsetof(vertexRecord, texCoord) == 32,
              "vertexRecord field offsets are part of the vertex buffer layout");
