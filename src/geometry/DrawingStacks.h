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
