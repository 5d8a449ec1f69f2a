#pragma once

// Installs the scene's answers to the questions of the shaders that draw off screen
// (shaders/offscreenContext.h): shapes by name and where they are drawn, the renderer's
// renderView and the pBuffer slots of the scene's OpenGL window. Idempotent; the scene's
// constructor calls it.
void installSceneOffscreenContext();
