/*
 * Turns a type word of the scene file into a shader object that has read its own block. A named
 * texture is looked up among the existing shaders; other words are matched against a table of
 * constructors, and the new object then reads on from the same reader. The caller owns a newly
 * made shader but not a shared one, which the `shared` flag tells apart. Words that match nothing
 * end in a fatal report.
 */
#include "shaders/createShader.h"

#include <cstring>
#include <memory>

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/colorMap.h"
#include "shaders/constantShader.h"
#include "shaders/environmentMap.h"
#include "shaders/facetedShader.h"
#include "shaders/glslShader.h"
#include "shaders/gouraudShader.h"
#include "shaders/hiddenlineShader.h"
#include "shaders/lightMap.h"
#include "shaders/multiTexture.h"
#include "shaders/namedTextures.h"
#include "shaders/noiseMap.h"
#include "shaders/noiseMap2D.h"
#include "shaders/noiseMapDeriv.h"
#include "shaders/normalMap.h"
#include "shaders/normalizationCubeMap.h"
#include "shaders/phongShader.h"
#include "shaders/shadowMap.h"
#include "shaders/summedAreaMap.h"
#include "shaders/textureShader.h"
#include "shaders/texturedPhongShader.h"
#include "shaders/wireframeShader.h"

namespace {

// Gives the constructors of different classes one function type, so that their addresses fit in a
// single table.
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
    {"lightmap", make<lightMap>},
    {"noise", make<noiseMap>},
    {"noisemap", make<noiseMap>},
    {"noise2d", make<noiseMap2D>},
    {"noisemap2d", make<noiseMap2D>},
    {"noisemapderiv", make<noiseMapDeriv>},
    {"noisebumpmap", make<noiseMapDeriv>},
    {"colormap", make<colorMap>},
    {"multitexture", make<multiTexture>},
    {"phong", make<phongShader>},
    {"texturedphong", make<texturedPhongShader>},
    {"normalmap", make<normalMap>},
    {"normalizationcubemap", make<normalizationCubeMap>},
    {"environmentmap", make<environmentMap>},
    {"shadowmap", make<shadowMap>},
    {"glslshader", make<glslShader>},
};

}  // namespace

shader* createShader(tokenReader& reader, bool* shared) {
  // Cleared at the start, so the caller's flag is right on the paths that make a new shader.
  if (shared) *shared = false;
  wordBuffer word;
  reader.readWord(word);
  // The leading word is optional: when present, the type is the word after it.
  if (startsWith(word, "shading")) reader.readWord(word);

  if (equals(word, "namedtexture")) {
    wordBuffer name;
    reader.readWord(name);
    // The existing object is returned as it is and no block is read here, so what the reader meets
    // next is left to the caller.
    if (shader* found = findNamedTexture(name)) {
      if (shared) *shared = true;
      return found;
    }
    reportError(reader, name, "Named texture '%s' not defined", name);
  }

  for (const shaderType& type : shaderTypes) {
    if (!equals(word, type.word)) continue;
    // An entry without a constructor ends in the same report as an unknown word.
    if (!type.construct) break;
    // Held while the block is read, so that a report that unwinds (fuzzing, tests)
    // does not leave it behind.
    std::unique_ptr<shader> made(type.construct());
    made->readParameters(reader);
    // Ownership passes to the caller only now that the block has been read completely.
    return made.release();
  }
  reportError(reader, word, "Unknown shader: %s", word);
}
