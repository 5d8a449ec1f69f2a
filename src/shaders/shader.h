#pragma once

#include <GL/glew.h>

#include "geometry/matrix.h"
#include "geometry/vector4.h"
#include "geometry/vertexRecord.h"

class scene;
class shape;
class tokenReader;

// How the surface of a shape is drawn: the OpenGL state a shape's geometry is drawn
// with and how its polygons and triangle lists reach OpenGL.
//
// A shape pushes its own shader on shaderStack, calls begin, sends its geometry
// through the shader at the top of the stack and calls end. The virtual operations
// below are the contract with shapes, the renderer and every shader class; their
// order is fixed and subclasses append their own operations after setOwner.
class shader {
 public:
  shader() = default;
  shader(const shader&) = delete;
  shader& operator=(const shader&) = delete;

  virtual ~shader();

  // Frame pre-pass: unprepare forgets, prepare receives the owner's object-to-world
  // matrix. `prepared` keeps a shared or nested shader from preparing twice a frame.
  virtual void unprepare();
  virtual bool needsPrepare();
  virtual void prepare(matrix objectToWorld);

  virtual void begin() = 0;
  // One polygon of count vertices with a normal and a texture coordinate per vertex.
  virtual void drawPolygon(int count, const vector4* vertices, const vector4* normals, vector4 faceNormal,
                           const vector4* texCoords) = 0;
  // An indexed triangle list, 3 indices per triangle. The records (and the indices)
  // may also lie in the buffer objects vertexBuffer and indexBuffer (0 = none); this
  // version ignores the buffers and sends each triangle through drawPolygon.
  virtual void drawTriangles(int vertexCount, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                             const int* indices, GLuint indexBuffer, const vector4* faceNormals);
  virtual void end() = 0;

  // Called on the shader in force when a shape without a shader of its own draws.
  virtual void inheritHook();
  virtual void setTime(float seconds);
  // Reads the shader's block, if it has one; createShader calls it right after construction.
  virtual void readParameters(tokenReader& reader);
  virtual void setScene(class scene* newScene);
  virtual void setOwner(shape* newOwner);

  class scene* getScene() const { return scene; }
  shape* getOwner() const { return owner; }
  bool isPrepared() const { return prepared; }

 protected:
  // Not owned. A shared shader's owner is the shape that named it last.
  class scene* scene = nullptr;
  shape* owner = nullptr;
  bool prepared = false;
};
