/*
 * Holds the defaults a shader inherits: a flag that prepare sets and unprepare clears, plain scene
 * and owner pointers, and hooks that do nothing.
 */
#include "shaders/shader.h"

shader::~shader() = default;

void shader::unprepare() { prepared = false; }

bool shader::needsPrepare() { return !prepared; }

void shader::prepare(matrix) { prepared = true; }

void shader::drawTriangles(int, int triangleCount, const vertexRecord* vertices, GLuint, const int* indices, GLuint,
                           const vector4* faceNormals) {
  vector4 positions[3];
  vector4 normals[3];
  vector4 texCoords[3];
  for (int t = 0; t < triangleCount; ++t) {
    for (int k = 0; k < 3; ++k) {
      // The arrays are read here directly, so they must be in memory even when buffer ids are
      // given. Triangle 2 takes indices 6 to 8 and faceNormals[2].
      const vertexRecord& record = vertices[indices[3 * t + k]];
      positions[k] = record.position;
      normals[k] = record.normal;
      texCoords[k] = record.texCoord;
    }
    drawPolygon(3, positions, normals, faceNormals[t], texCoords);
  }
}

void shader::inheritHook() {}

void shader::setTime(float) {}

void shader::readParameters(tokenReader&) {}

void shader::setScene(class scene* newScene) { scene = newScene; }

void shader::setOwner(shape* newOwner) { owner = newOwner; }
