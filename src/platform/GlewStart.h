#pragma once

// GLEW needs a current OpenGL context to find the driver's entry points and
// extensions. startGlew makes one on a temporary, never shown window, starts GLEW
// and takes the context and the window down again; the entry points stay valid for
// every later context of the process.

namespace platform {

// Returns GLEW's status (GLEW_OK, or an error code for glewGetErrorString). The
// temporary window asks for RGBA, double buffering, colourDepth colour bits, 32 depth
// bits and a stencil bit, and takes the nearest the display offers.
unsigned startGlew(int colourDepth);

}  // namespace platform
