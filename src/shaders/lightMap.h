#pragma once

#include "imagefile/image.h"
#include "shaders/textureShader.h"

// The scene's lights baked into a cube map once, on the processor, and looked up with
// the reflection vector OpenGL generates per vertex; the texel found is added to the
// colour of the fixed-function lighting (GL_ADD).
//
// Each texel holds, for the direction it stands for, the product over the lights of
// max(0, direction . light direction)^shininess x light colour x surface colour, where
// a light's direction is that from the origin to the light. With a shininess above 1
// the cube map carries the specular highlights (in the surface's specular colour) and
// OpenGL lighting the rest, its own specular term switched off; with a shininess of 1
// or less lighting is off and the cube map alone adds light to the surface colour. A
// shininess of 0 leaves texture generation off as well.
//
// The bake runs on the first begin and never again: lights moved later do not change
// it, while the texture matrix follows the camera so the highlights stay put in the
// world.
class lightMap : public textureShader {
 public:
  // The largest face edge a block may ask for.
  static constexpr int maxSize = 4096;

  lightMap();
  ~lightMap() override;

  void begin() override;
  // Positions and normals only: the texture coordinates come from texture generation.
  void drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                   const vector4* texCoords) override;
  void drawTriangles(int vertexCount, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                     const int* indices, GLuint indexBuffer, const vector4* faceNormals) override;
  void end() override;
  // The light-map block, up to and including the word beginning with "end". A block
  // without "size" is refused.
  void readParameters(tokenReader& reader) override;
  // Bakes and uploads the cube map on first use, else binds it; clamped edges, linear
  // filters, GL_ADD.
  void bindTexture() override;

  // Fills the six faces (+x, -x, +y, -y, +z, -z, each size x size, blue first with
  // alpha 255) from the scene's lights. One pass over the texels; nothing is allocated
  // per texel. bindTexture calls it; benchmarks and tests may call it on their own.
  void bake();

  float specColor[3] = {1, 1, 1};
  float shininess = 1;
  int size = 0;  // a power of two once read; 0 until the block gives it
  image faces[6];
};
