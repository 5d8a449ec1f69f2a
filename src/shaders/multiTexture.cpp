/*
 * Puts several texture shaders on consecutive texture units and drives them as one shader.
 * readParameters fills textures from unit 0 up, and preparing, beginning, ending and setting the
 * scene or owner are passed on to the first textureCount entries. begin saves the lighting
 * attributes and each texture's earlier unit, and end puts both back. A second begin before the
 * end saves neither again, so one end is enough for both.
 */
#include "shaders/multiTexture.h"

#include <algorithm>

#include "diagnostics/Diagnostics.h"
#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/createShader.h"
#include "shaders/normalizationCubeMap.h"
#include "shaders/recordArrays.h"
#include "shaders/textureShader.h"

namespace {

bool multitexturing() { return GLEW_ARB_multitexture && glActiveTexture != nullptr; }

int unitsOfTheCard() {
  GLint units = 0;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  return units;
}

}  // namespace

multiTexture::multiTexture() { setUnitCount(unitsOfTheCard()); }

multiTexture::multiTexture(int units) { setUnitCount(units); }

multiTexture::~multiTexture() = default;

// Sizes both arrays to the unit count. textureCount needs no reset, as only the constructors call
// this, while it is still 0.
void multiTexture::setUnitCount(int units) {
  // Without a current context OpenGL answers nothing; one unit is always there.
  maxUnits = std::clamp(units, 1, unitLimit);
  textures.assign(static_cast<std::size_t>(maxUnits), nullptr);
  unitsBefore.assign(static_cast<std::size_t>(maxUnits), 0);
}

void multiTexture::unprepare() {
  for (int i = 0; i < textureCount; ++i) textures[i]->unprepare();
  prepared = false;
}

void multiTexture::prepare(matrix objectToWorld) {
  for (int i = 0; i < textureCount; ++i) textures[i]->prepare(objectToWorld);
  prepared = true;
}

void multiTexture::beginTextures() {
  for (int i = 0; i < textureCount; ++i) {
    textureShader* texture = textures[i];
    // Begun again after a child shape, the texture is already on unit i here.
    if (!texturesBegun) unitsBefore[i] = texture->unit;
    texture->unit = i;
    texture->begin();
  }
  // Set after the loop, so that a texture listed twice is saved at both entries: if it came on
  // unit 5, unitsBefore holds 5 and 0, and endTextures puts back 0 and then 5.
  texturesBegun = true;
  if (multitexturing()) glActiveTexture(GL_TEXTURE0);
}

void multiTexture::endTextures() {
  // In reverse, so that a texture given twice gets back the unit it had before.
  for (int i = textureCount - 1; i >= 0; --i) {
    textureShader* texture = textures[i];
    // A texture listed twice carries only one unit at a time, so it is told which one to end.
    texture->unit = i;
    texture->end();
    texture->unit = texturesBegun ? unitsBefore[i] : i;
  }
  texturesBegun = false;
}

void multiTexture::begin() {
  if (!multitexturing()) fatalError("Multitexture only supported in OpenGL versions >= 1.2.1");
  if (!attributesPushed) {
    glPushAttrib(GL_LIGHTING_BIT);
    attributesPushed = true;
  }
  beginTextures();
  // The ambient, diffuse and specular flags are kept but change nothing.
  if (disableLight) glDisable(GL_LIGHTING);
}

void multiTexture::drawPolygon(int, const vector4*, const vector4*, vector4, const vector4*) {}

void multiTexture::drawTriangles(int, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                                 const int* indices, GLuint indexBuffer, const vector4*) {
  // A normalization cube map's coordinate is the light's direction at each vertex, which
  // no stored coordinate holds.
  if (drawUnitsWithTangentSpaceLight(textures.data(), textureCount, triangleCount, vertices, indices)) return;
  drawRecordTriangles(triangleCount, vertices, vertexBuffer, indices, indexBuffer, textureCount);
}

void multiTexture::end() {
  // Goes before the pop, so that a lighting change made by a texture's end, such as lightMap's, is
  // undone too.
  endTextures();
  if (attributesPushed) {
    glPopAttrib();
    attributesPushed = false;
  }
}

void multiTexture::setScene(class scene* newScene) {
  for (int i = 0; i < textureCount; ++i) textures[i]->setScene(newScene);
  scene = newScene;
}

void multiTexture::setOwner(shape* newOwner) {
  for (int i = 0; i < textureCount; ++i) textures[i]->setOwner(newOwner);
  owner = newOwner;
}

// With two units and a count of 3, entries 0 and 1 are kept, the third is read and dropped,
// textureCount becomes 2 and 3 is returned.
int multiTexture::readTextures(tokenReader& reader, const char* missingCount) {
  int count = 0;
  long before = reader.tell();
  if (!reader.readInt(count)) reportErrorHere(reader, "%s", missingCount);
  if (count < 0) {
    reader.seekTo(before);
    reader.skipBlanks();
    reportErrorHere(reader, "The texture count %d must not be negative", count);
  }
  for (int i = 0; i < count; ++i) {
    if (i >= maxUnits) {
      // Read as any other texture entry, so that the block's words are not taken for
      // commands, and dropped.
      reportWarningHere(reader, "Graphics card supports %d textures.  Ignoring texture %d", maxUnits, i);
      bool shared = false;
      shader* dropped = createShader(reader, &shared);
      // A shared shader belongs to its maker and is still in use elsewhere, so only a newly made
      // one is deleted.
      if (!shared) delete dropped;
      continue;
    }
    bool shared = false;
    shader* read = createShader(reader, &shared);
    // Takes hold of a newly made shader before its type is tested, since textures keeps plain
    // pointers and deletes nothing.
    std::unique_ptr<shader> made(shared ? nullptr : read);
    auto* texture = dynamic_cast<textureShader*>(read);
    if (!texture) reportErrorHere(reader, "Expected a texture shader in multitexture.");
    texture->unit = i;
    textures[i] = texture;
    if (made) owned.push_back(std::move(made));
    // Raised only once the entry is set, so the loops up to textureCount never meet a null
    // pointer.
    textureCount = i + 1;
  }
  return count;
}

bool multiTexture::readFlag(const char* word) {
  if (equals(word, "disablelight"))
    disableLight = true;
  else if (equals(word, "disableambient"))
    disableAmbient = true;
  else if (equals(word, "disablediffuse"))
    disableDiffuse = true;
  else if (equals(word, "disablespecular"))
    disableSpecular = true;
  else
    return false;
  return true;
}

void multiTexture::readParameters(tokenReader& reader) {
  const int given = readTextures(reader, "Missing texture count after multitexture command");
  wordBuffer word;
  for (;;) {
    reader.readWord(word);
    if (startsWith(word, "end")) return;
    if (readFlag(word)) continue;
    // The announced entries have been read by now, so a further one is in excess.
    if (equals(word, "texture"))
      reportError(reader, word,
                  "Too many texture commands in multitexture, %d specified at beginning of texture command", given);
    reportError(reader, word, "Unrecognized multitexture command: %s", word);
  }
}
