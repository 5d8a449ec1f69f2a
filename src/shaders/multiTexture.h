#pragma once

#include <memory>
#include <vector>

#include "shaders/shader.h"

class textureShader;

// Several texture shaders on the texture units of the graphics card at once: texture
// shader i of the block is on unit i, all are begun and ended together, and the stored
// texture coordinates of a mesh go to every unit.
//
// The block gives the number of textures, the texture shader blocks (each read by the
// shader factory) and the flags "disablelight", "disableambient", "disablediffuse" and
// "disablespecular". Textures beyond the card's units are read and dropped with a
// warning. The unit count is asked of OpenGL when the shader is made (its context must
// be current), unless it is given.
class multiTexture : public shader {
 public:
  // OpenGL names units GL_TEXTURE0 to GL_TEXTURE31.
  static constexpr int unitLimit = 32;

  // Asks OpenGL for its number of texture units.
  multiTexture();
  // Takes units as the card's number of texture units (kept within 1 to unitLimit).
  explicit multiTexture(int units);
  // Deletes the texture shaders it owns.
  ~multiTexture() override;

  void unprepare() override;
  void prepare(matrix objectToWorld) override;
  // The lighting attributes saved, every texture begun on its unit, and lighting off
  // with "disablelight".
  void begin() override;
  // Nothing: a multitexture shape is drawn through drawTriangles only.
  void drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                   const vector4* texCoords) override;
  // Positions, normals and, on every unit that holds a texture, the stored coordinates.
  void drawTriangles(int vertexCount, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                     const int* indices, GLuint indexBuffer, const vector4* faceNormals) override;
  // Every texture ended, and the lighting attributes put back.
  void end() override;
  // The multitexture block, up to and including the word beginning with "end".
  void readParameters(tokenReader& reader) override;
  void setScene(class scene* newScene) override;
  void setOwner(shape* newOwner) override;

  // The texture shader on unit i (null where there is none).
  textureShader* texture(int i) const { return i >= 0 && i < maxUnits ? textures[i] : nullptr; }

  // Entry i is on unit i; maxUnits entries, the first textureCount of them set.
  std::vector<textureShader*> textures;
  // The textures the block gave that are on a unit (at most maxUnits).
  int textureCount = 0;
  int maxUnits = 1;
  bool disableLight = false;
  bool disableDiffuse = false;
  bool disableAmbient = false;
  bool disableSpecular = false;

 protected:
  // Reads the texture count and the texture shader blocks; missingCount is the message
  // for a block without a count. Returns the count the block gave.
  int readTextures(tokenReader& reader, const char* missingCount);
  // The flags of the block; false when word is none of them.
  bool readFlag(const char* word);
  // Begins or ends every texture on its own unit. A texture shared by name with other
  // shapes is on this shader's unit only while it draws here.
  void beginTextures();
  void endTextures();

 private:
  void setUnitCount(int units);

  // The textures this shader made; shared ones ("namedtexture") belong to their maker.
  std::vector<std::unique_ptr<shader>> owned;
  // The unit each texture had before beginTextures put it on its place here.
  std::vector<int> unitsBefore;
  bool texturesBegun = false;
  // Set between the attribute push of begin and the pop of end. A shape calls begin
  // again on its shader after a child shape with a shader of its own has drawn; that
  // second begin must not push a second time.
  bool attributesPushed = false;
};
