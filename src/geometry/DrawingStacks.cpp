/*
 * Defines the shared drawing stacks and the guard that saves and restores them; the shader stack
 * is copied but, unlike the matrix stacks, not cleared.
 */
#include "geometry/DrawingStacks.h"

Stack<matrix> modelMatrixStack;
Stack<matrix> normalMatrixStack;
Stack<shader*> shaderStack;

drawingStacksKept::drawingStacksKept() : models(modelMatrixStack), normals(normalMatrixStack), shaders(shaderStack) {
  modelMatrixStack.clear();
  normalMatrixStack.clear();
  modelMatrixStack.push(matrix(4, 4, 1.0f));
  normalMatrixStack.push(matrix(4, 4, 1.0f));
}

drawingStacksKept::~drawingStacksKept() {
  modelMatrixStack = models;
  normalMatrixStack = normals;
  shaderStack = shaders;
}
