#include "geometry/DrawingStacks.h"

Stack<matrix> modelMatrixStack;
Stack<matrix> normalMatrixStack;
Stack<shader*> shaderStack;
