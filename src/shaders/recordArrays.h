#pragma once

#include <GL/glew.h>

#include "geometry/vertexRecord.h"

// Draws an indexed triangle list of vertex records as OpenGL vertex arrays: positions
// and normals, and the stored texture coordinates (s, t) on the first texCoordUnits
// texture units (0: none). The records and the indices come from the buffer objects
// vertexBuffer and indexBuffer when their ids are non-zero, else straight from memory;
// the records keep the same 96-byte layout in both. Every client array enabled here is
// disabled again, client texture unit 0 is left selected and the buffers bound here are
// unbound.
//
// Lists longer than recordTrianglesPerPiece are drawn that many triangles at a time, with
// a fence (where OpenGL has them) between the pieces.
constexpr int recordTrianglesPerPiece = 32768;
void drawRecordTriangles(int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer, const int* indices,
                         GLuint indexBuffer, int texCoordUnits);
