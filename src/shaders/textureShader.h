#pragma once

#include <functional>

#include "geometry/LinkedList.h"
#include "geometry/matrix.h"
#include "shaders/shader.h"

// Maps image files (BMP, TGA, PNG or JPEG) onto a surface with OpenGL's fixed-function
// texturing, and is the base of every map shader.
//
// The texture block sets the files, filters, wrapping, texture environment, a colour
// adjustment applied while loading, texture transforms and the generation of texture
// coordinates from a vertex's position, normal, centroid direction or reflection
// direction projected onto a plane, cylinder, sphere or box. The images are read on the
// first begin (so when the shape is first drawn, not when the file is read), scaled to
// powers of two and uploaded with their mip-maps, as explicit mip-map levels, or, for
// the box shape, as the six faces of a cube map. Later frames only bind the texture.
//
// Fields are public: multiTexture places the shader on a texture unit, and the map
// shaders derived from it read and set them freely.
class textureShader : public shader {
 public:
  static constexpr int maxImages = 20;
  static constexpr int maxFileName = 255;
  static constexpr int maxTextureName = 258;

  // Values of `entity`: what a vertex contributes to its generated coordinate.
  enum { positionEntity = 0, normalEntity = 1, centroidEntity = 2, reflectionEntity = 3, uvEntity = 4 };
  // Values of `coordSystem`.
  enum { objectCoordinates = 0, worldCoordinates = 1 };
  // Values of `mapShape`: the projection; the box makes a cube map.
  enum { planeMap = 0, cylinderMap = 1, sphereMap = 2, boxMap = 3 };

  textureShader() = default;
  // Deletes the texture object and removes the shader from the named textures.
  ~textureShader() override;

  // Lighting on, the shader's unit selected, the texture bound and enabled, the texture
  // matrix loaded and, for a cube map looked up by normal or reflection, texture
  // coordinate generation switched on.
  void begin() override;
  // One polygon, each vertex with its normal and its (generated) texture coordinate.
  void drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                   const vector4* texCoords) override;
  // Vertex arrays with the stored texture coordinates of the records. When the block
  // asks for coordinates generated from positions, normals, centroid or reflection
  // directions, the triangles go through drawPolygon one by one instead, so that the
  // generation (and its seam rule) applies to meshes and spheres too.
  void drawTriangles(int vertexCount, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                     const int* indices, GLuint indexBuffer, const vector4* faceNormals) override;
  // Unbinds and disables the texture, switches generation off, puts the texture matrix
  // back to the identity and selects unit 0 again.
  void end() override;
  // The texture block, up to and including the word beginning with "end".
  void readParameters(tokenReader& reader) override;

  // Computes the vertex's texture coordinate and sends it for the shader's unit.
  virtual void emitTexCoord(const vector4& vertex, const vector4& normal, const vector4& stored);
  // The coordinate generation by entity, coordinate system and map shape. s, t and r
  // are only written where the generation defines them.
  virtual void computeTexCoord(const vector4& vertex, const vector4& normal, const vector4& stored, float& s, float& t,
                               float& r);
  virtual void resetSeam();
  // Per-polygon set-up before its vertices are emitted; here it forgets the seam.
  virtual void beginPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                            const vector4* texCoords);
  virtual GLuint textureId();
  virtual void setUsedByProgram(bool used);
  // Creates the texture object on first use (reading the images), else binds it; sets
  // filters and wrapping and the texture environment.
  virtual void bindTexture();

  GLuint textureObject = 0;
  int unit = 0;
  // Slot 0 is the texture; slots 1 to 19 further mip-map levels or cube faces.
  char textureFiles[maxImages][maxFileName + 1] = {};
  int entity = uvEntity;
  int coordSystem = objectCoordinates;
  int mapAxis = 2;
  int mapShape = planeMap;
  GLenum minFilter = GL_LINEAR;
  GLenum magFilter = GL_LINEAR;
  GLenum hWrap = GL_REPEAT;
  GLenum vWrap = GL_REPEAT;
  GLenum blendMode = GL_MODULATE;
  float blendColor[4] = {1, 1, 1, 1};
  float constColor[3] = {0, 0, 0};  // in 0..255 units
  float filterColor[3] = {1, 1, 1};
  // GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP once bindTexture has run; 0 before, and for a
  // shader whose bindTexture makes no texture (nothing is then enabled).
  GLenum target = 0;
  bool followView = false;
  int followLight = -1;
  LinkedList<matrix> transforms;
  // s of the first vertex of the polygon being drawn; -1 before it.
  float seamS = -1;
  bool usedByProgram = false;
  char textureName[maxTextureName + 1] = {};

  // Images to load: slot 0 and the non-empty slots that follow it without a gap.
  int imageCount() const;
  // The rotation from eye to world space of the scene's camera (for "followview").
  matrix cameraRotation() const;

 protected:
  // Reads texture-block commands until a word beginning with "end". ownCommand, when
  // given, is offered every word that is not "texture" (tested right after it) and
  // returns true when it took the word; subclasses add their commands with it.
  void readTextureBlock(tokenReader& reader,
                        const std::function<bool(tokenReader& reader, const char* word)>& ownCommand = {});
  // At the end of a block: a cube map's files must give its six faces and nothing more.
  void checkCubeMapFiles(tokenReader& reader, const char* endWord) const;
  // The "name" command: registers the shader in the named textures under name.
  void setTextureName(const char* name);
  // Filters and wrapping of the bound texture, in the order S, T, mag, min.
  void setTextureParameters();
  // The texture matrix: identity, the camera rotation with followView, then transforms.
  void loadTextureMatrix();

 private:
  // Reads one command of the block; false when word is not one.
  bool readCommand(tokenReader& reader, const char* word);
  void readTransform(tokenReader& reader);
  // Reads image slot i into the bound texture object.
  void loadImage(int slot, int count, int& levelWidth, int& levelHeight);
  // The cylinder and sphere projections of (p1, p2, pa), with their seam rule.
  void cylinderProjection(float p1, float p2, float pa, float& s, float& t);
  void sphereProjection(float p1, float p2, float pa, float& s, float& t);
  // Applies the seam rule to s and remembers the polygon's first s in remembered.
  void keepOffSeam(float& s, float& remembered);
};
