#pragma once

// Installs the scene's answers to the shaders' questions (shaders/shadingContext.h):
// shapes' bounding boxes, the scene's camera and its lights. Idempotent; the scene's constructor
// calls it.
void installSceneShadingContext();
