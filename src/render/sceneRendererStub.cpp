// Stand-ins for the scene renderer's drawing operations until the renderer is built;
// they draw and save nothing.
#include "language/scene.h"

void scene::drawFrame(bool, const char*) {}
void scene::drawScene(bool, const char*, bool) {}
void scene::renderToFile(const char*) {}
void scene::renderView(const renderViewParams&) {}
void scene::renderDepthMap(int, int, int) {}
void scene::loadShaderFunctions() {}
void scene::saveDepthImage(const char*) {}
