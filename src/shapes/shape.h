#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/LinkedList.h"
#include "geometry/matrix.h"
#include "geometry/vector4.h"

class shader;
class tokenReader;

// The base of every drawable object. It holds what all shapes share (names, transform,
// material, alpha test, transparency, an own shader), reads the common part of a shape
// block, and wraps each shape's geometry in the drawing protocol of draw().
//
// Subclasses supply the geometry (drawGeometry), the bounding box (center, extent,
// bounds) and the type-specific part of their block (readBody).
class shape {
 public:
  static constexpr int maxName = 255;

  // Registers the shape under name, or under typeName when name is empty. The first
  // shape ever made also sets up the three drawing stacks.
  shape(const char* typeName, const char* name);
  virtual ~shape();
  shape(const shape&) = delete;
  shape& operator=(const shape&) = delete;

  // Bounding box in the shape's own coordinates: its midpoint (w = 1), its size per
  // axis (w = 1), and its corners.
  virtual vector4 center() = 0;
  virtual vector4 extent() = 0;
  virtual void bounds(vector4& minimum, vector4& maximum) = 0;
  // Sends the geometry through the shader at the top of shaderStack.
  virtual void drawGeometry() = 0;

  virtual void draw();
  virtual void applyMaterial();
  virtual void applyTransform();
  virtual void setTime(float seconds);
  // Appends this shape to list and returns true when it is the wanted one.
  virtual bool appendIfSame(shape* wanted, LinkedList<shape*>& list);
  virtual void prepare();
  virtual void unprepare();
  // Handles one attribute keyword; false when word is not an attribute.
  virtual bool parseAttribute(tokenReader& reader, const char* word);
  // Reads the block from the (optional) repeated type word or "define" to "end".
  virtual void read(tokenReader& reader);
  virtual void readAttributes(tokenReader& reader);
  virtual void readBody(tokenReader& reader);
  virtual void resetAttributes();
  // Pushes the model matrix (parent's times this shape's transform) and its normal
  // matrix on the global stacks; popModelMatrix takes both off again.
  virtual void pushModelMatrix();
  virtual void popModelMatrix();

  char typeName[maxName + 1] = {};
  char objectName[maxName + 1] = {};
  bool ownedByRegistry = false;
  bool registered = false;  // kept by the shape registry: the shape has an entry

  float rotation[3] = {0, 0, 0};  // degrees about x, y, z
  matrix userMatrix;              // "mat" / "homog"
  float translation[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};

  float ambient[4] = {-1, 0, 0, 1};
  bool ambientGiven = false;
  float diffuse[4] = {-1, 0, 0, 1};
  bool diffuseGiven = false;
  float specularColor[4] = {-1, 0, 0, 1};
  bool specularColorGiven = false;
  float shininess = -1;  // negative: not given
  bool shininessGiven = false;

  GLenum alphaFunction = GL_ALWAYS;
  float alphaReference = 0;
  bool alphaTestOn = false;
  bool transparencyOn = false;
  bool transparencyGiven = false;

  shader* ownShader = nullptr;

  // The shaders read by this shape's "shader" attributes, freed with the shape. A named
  // texture that the shape only shares is not among them.
  std::vector<std::unique_ptr<shader>> ownedShaders;

  // The number pushed on the OpenGL name stack; shapeForSelectionName maps it back.
  std::uint32_t selectionName = 0;
};

// Gives the three drawing stacks their bottom entries (identities and the default
// gouraud shader) unless a shape has done so already.
void initDrawingStacks();
