/*
 * Cuts texture creation out of textureShader's begin by binding nothing.
 */
#include "shaders/summedAreaMap.h"

void summedAreaMap::bindTexture() {}
