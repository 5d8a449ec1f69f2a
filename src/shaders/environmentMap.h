#pragma once

#include "shaders/textureShader.h"

class shape;

// Reflections of the surroundings: a cube map looked up by the reflection vector that
// OpenGL generates per vertex, added to the lit colour of the shape (GL_ADD).
//
// The cube map is the picture of a pBuffer slot of the scene's window, copied into the
// shader's texture object each time the shape is drawn (the same square picture on all
// six faces); an empty slot is reported on the console and the shape is drawn on with
// whatever the texture held.
//
// When the block names a centre ("centerobject" or "centerpoint"), the shader makes the
// cube map itself instead: in the prepare pass of every frame it renders its scene
// shape (or the drawn shape) six times from that centre, with a 90 degree field of view
// between near and far, into the slot and copies each picture into its face. The shape
// carrying the map is left out of those pictures. The texture matrix turns eye-space
// reflection vectors into the world, so the reflection stays fixed in the world when
// the camera moves.
class environmentMap : public textureShader {
 public:
  environmentMap();

  // The six-face capture, once per frame, when the block names a centre; otherwise
  // nothing (the shader is then never marked prepared).
  void prepare(matrix objectToWorld) override;
  void begin() override;
  // Positions and normals only: texture coordinates come from texture generation.
  // While the shader captures its own cube map, it sends nothing.
  void drawTriangles(int vertexCount, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                     const int* indices, GLuint indexBuffer, const vector4* faceNormals) override;
  void drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                   const vector4* texCoords) override;
  void end() override;
  // The environment-map block, up to and including the word beginning with "end".
  void readParameters(tokenReader& reader) override;

  // True when the block names a centre, so the shader captures its own cube map.
  bool capturesItself() const { return centerObject != nullptr || centerPointGiven; }
  // The edge of the captured faces: the larger of width and height, raised to a power
  // of two and kept within what the driver takes for cube maps.
  int captureSize() const;
  // The texture matrix begin loads: the camera's rotation from eye to world space.
  matrix textureMatrix() const { return cameraRotation(); }

  int width = 256;
  int height = 256;
  float near = 0.1f;
  float far = 1000;
  int pBufferIndex = -1;
  shape* sceneShape = nullptr;    // not owned
  shape* centerObject = nullptr;  // not owned
  float centerPoint[3] = {0, 0, 0};
  bool centerPointGiven = false;

 private:
  bool readCommand(tokenReader& reader, const char* word);
  void capture();
  // Filtering, wrapping and mip-maps of the bound cube map.
  void setCubeMapParameters();

  // Set while the six faces are drawn: the shapes that carry the map are left out.
  bool capturing = false;
  // The edge of the faces the texture holds now (0: none captured yet).
  int capturedSize = 0;
  // No slot was left for the faces; said once.
  bool slotsReported = false;
};
