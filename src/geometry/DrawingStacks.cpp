#include "geometry/DrawingStacks.h"

Stack<matrix> modelMatrixStack;
Stack<matrix> normalMatrixStack;
Stack<shader*> shaderStack;

matrixStacksKept::matrixStacksKept() : models(modelMatrixStack), normals(normalMatrixStack) {
  modelMatrixStack.clear();
  normalMatrixStack.clear();
  modelMatrixStack.push(matrix(4, 4, 1.0f));
  normalMatrixStack.push(matrix(4, 4, 1.0f));
}

matrixStacksKept::~matrixStacksKept() {
  modelMatrixStack = models;
  normalMatrixStack = normals;
}
