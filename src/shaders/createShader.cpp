#include "shaders/createShader.h"

#include <cstring>
#include <memory>

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "shaders/constantShader.h"
#include "shaders/environmentMap.h"
#include "shaders/facetedShader.h"
#include "shaders/gouraudShader.h"
#include "shaders/hiddenlineShader.h"
#include "shaders/namedTextures.h"
#include "shaders/shadowMap.h"
#include "shaders/summedAreaMap.h"
#include "shaders/textureShader.h"
#include "shaders/wireframeShader.h"

namespace {

template <class T>
shader* make() {
  return new T;
}

struct shaderType {
  const char* word;
  shader* (*construct)();  // null: that shader class is not part of this build yet
};

// Whole-word matches, tested in this order. "namedtexture" is handled on its own.
constexpr shaderType shaderTypes[] = {
    {"constant", make<constantShader>},
    {"faceted", make<facetedShader>},
    {"gouraud", make<gouraudShader>},
    {"wireframe", make<wireframeShader>},
    {"hiddenline", make<hiddenlineShader>},
    {"texture", make<textureShader>},
    {"summedareamap", make<summedAreaMap>},
    {"lightmap", nullptr},
    {"noise", nullptr},
    {"noisemap", nullptr},
    {"noise2d", nullptr},
    {"noisemap2d", nullptr},
    {"noisemapderiv", nullptr},
    {"noisebumpmap", nullptr},
    {"colormap", nullptr},
    {"multitexture", nullptr},
    {"phong", nullptr},
    {"texturedphong", nullptr},
    {"normalmap", nullptr},
    {"normalizationcubemap", nullptr},
    {"environmentmap", make<environmentMap>},
    {"shadowmap", make<shadowMap>},
    {"glslshader", nullptr},
};

}  // namespace

shader* createShader(tokenReader& reader, bool* shared) {
  if (shared) *shared = false;
  char word[256];
  reader.readWord(word);
  if (std::strncmp(word, "shading", 7) == 0) reader.readWord(word);

  if (std::strcmp(word, "namedtexture") == 0) {
    char name[namedTextures::maxNameLength + 1];
    reader.readWord(name);
    if (shader* found = findNamedTexture(name)) {
      if (shared) *shared = true;
      return found;
    }
    reportError(reader, name, "Named texture '%s' not defined", name);
  }

  for (const shaderType& type : shaderTypes) {
    if (std::strcmp(word, type.word) != 0) continue;
    if (!type.construct) break;
    // Held while its block is read, so that a block error that unwinds (tests, fuzzing)
    // does not leave it behind.
    std::unique_ptr<shader> made(type.construct());
    made->readParameters(reader);
    return made.release();
  }
  reportError(reader, word, "Unknown shader: %s", word);
}
