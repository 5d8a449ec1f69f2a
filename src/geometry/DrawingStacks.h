#pragma once

#include "geometry/Stack.h"
#include "geometry/matrix.h"

class shader;

// The state carried down the shape tree while a frame is drawn or prepared:
// the object-to-world matrix, the matching normal matrix (transpose of its inverse)
// and the shader in force. The first shape constructed seeds them with identities and
// the default smooth shader.
extern Stack<matrix> modelMatrixStack;
extern Stack<matrix> normalMatrixStack;
extern Stack<shader*> shaderStack;

// Keeps copies of the two matrix stacks and seeds them with an identity each, as a
// frame starts them; the copies are put back when it goes, whatever the shapes pushed
// or popped meanwhile. Drawing a frame and picking draw under one.
class matrixStacksKept {
 public:
  matrixStacksKept();
  ~matrixStacksKept();
  matrixStacksKept(const matrixStacksKept&) = delete;
  matrixStacksKept& operator=(const matrixStacksKept&) = delete;

 private:
  Stack<matrix> models;
  Stack<matrix> normals;
};
