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

// Keeps copies of the three stacks and seeds the matrix stacks with an identity each, as
// a frame starts them; the copies are put back when it goes, whatever the shapes pushed
// or popped meanwhile, also when an error report unwinds through the shapes (a program
// watching its scene file goes on after one). Drawing a frame, preparing the shapes and
// picking run under one.
class drawingStacksKept {
 public:
  drawingStacksKept();
  ~drawingStacksKept();
  drawingStacksKept(const drawingStacksKept&) = delete;
  drawingStacksKept& operator=(const drawingStacksKept&) = delete;

 private:
  Stack<matrix> models;
  Stack<matrix> normals;
  Stack<shader*> shaders;
};
