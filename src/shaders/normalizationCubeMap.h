#pragma once

#include "imagefile/image.h"
#include "shaders/textureShader.h"

// The second half of per-pixel ("dot3") bump mapping: a cube map whose every texel
// holds its own direction, normalised and encoded as a colour ((d + 1) / 2 x 255), so
// that looking it up with any vector gives that vector at unit length. Its texture
// environment takes the dot product of the texel with the previous stage (GL_COMBINE,
// GL_DOT3_RGB): with a normal map on the unit before, that is per-pixel diffuse light.
//
// The texture coordinate of each vertex is the direction to the scene's first light in
// the tangent space of its polygon (the tangent, the direction in which s grows at
// constant t; the bitangent; the normal), so the cube map renormalises the light vector
// interpolated across the polygon. Meshes and spheres send their triangles one by one
// so that each gets its tangent.
class normalizationCubeMap : public textureShader {
 public:
  // The largest face edge a block may ask for.
  static constexpr int maxSize = 4096;

  normalizationCubeMap();
  ~normalizationCubeMap() override;

  // Lighting off, the cube map bound and enabled; no texture matrix, no generation.
  void begin() override;
  // Every triangle through drawPolygon, so that every vertex gets the light vector of
  // its triangle's tangent space rather than its stored coordinate.
  void drawTriangles(int vertexCount, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                     const int* indices, GLuint indexBuffer, const vector4* faceNormals) override;
  // The texture block with one more command, "size", right after "texture".
  void readParameters(tokenReader& reader) override;
  // Sends the tangent-space light direction as (s, t, r) on the shader's unit.
  void emitTexCoord(const vector4& vertex, const vector4& normal, const vector4& stored) override;
  // (s, t, r) := the direction to light 0 in the tangent space of the current polygon
  // at this vertex, taken to the world by the model matrices in force, unit length.
  void computeTexCoord(const vector4& vertex, const vector4& normal, const vector4& stored, float& s, float& t,
                       float& r) override;
  // Finds the polygon's tangent from its corners' texture coordinates, trying each
  // corner in turn (the zero vector when no corner gives one: t or s does not change
  // across the polygon) and forgets the seam.
  void beginPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                    const vector4* texCoords) override;
  // Makes the six faces on first use, else binds them; clamped, linear, GL_DOT3_RGB.
  void bindTexture() override;

  // Fills the six faces (+x, -x, +y, -y, +z, -z, each size x size, blue first).
  void makeFaces();

  int size = 256;
  vector4 tangent;
  image faces[6];
};

// Draws an indexed triangle list for shaders that put texture shaders on units 0 to
// count - 1 (multitexture, GLSL programs) when one of them is a normalization cube map:
// every vertex gets its light vector on that unit, in the surface frame of its triangle,
// and the stored coordinate on every other unit. The records are read from memory.
// False, drawing nothing, when no unit holds a normalization cube map.
bool drawUnitsWithTangentSpaceLight(textureShader* const* units, int count, int triangleCount,
                                    const vertexRecord* vertices, const int* indices);
