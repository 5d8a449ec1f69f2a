#pragma once

#include <GL/glew.h>

// The fragment program a soft-edged shadow map draws with when no GLSL program of the
// scene file uses it. Vertices go through the fixed-function stage as they do for a
// hard shadow (lighting, the texture coordinates generated in the light's clip space);
// each fragment then takes sixteen depth comparisons, at offsets on a disc read from
// the jitter texture (unit 2, repeating every 16 pixels), and keeps its lit colour in
// proportion to the lit ones. The uniform "spread" is the disc's radius in depth-map
// coordinates.
//
// Made for the texture unit `unit` of the depth map (not unit 2). Returns 0, after
// printing the compiler's or linker's log on the console, when OpenGL refuses it.
GLuint makeSoftShadowProgram(int unit);
