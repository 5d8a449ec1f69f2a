#pragma once

// Installs the scene's answers to the shaders' questions (shaders/shadingContext.h):
// shapes' bounding boxes and the scene's camera. Idempotent; the scene's constructor
// calls it.
void installSceneShadingContext();
