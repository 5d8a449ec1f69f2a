// The texture block: the commands between a texture shader's type word and "end".
//
// Command words match when they begin with the letters of their row, tested in the
// order of the table below (so "blendcolo" before "blend"). A value word made only of
// digits is stored as the number it spells (an OpenGL enumerant or an index) without
// being looked up.
#include <cstdint>
#include <cstring>
#include <string>

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/cubeMapFaces.h"
#include "shaders/namedTextures.h"
#include "shaders/textureShader.h"

namespace {

constexpr std::size_t wordSize = tokenReader::scratchSize;

bool allDigits(const char* word) {
  if (!*word) return false;
  for (const char* c = word; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

// The number an all-digit word spells; numbers beyond any enumerant saturate.
std::uint32_t digitValue(const char* word) {
  std::uint64_t value = 0;
  for (const char* c = word; *c && value <= UINT32_MAX; ++c) value = value * 10 + static_cast<unsigned>(*c - '0');
  return value > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(value);
}

struct wordValue {
  const char* word;
  int value;
};

// A value word of a table: all digits stand for themselves, other words match by their
// first letters (prefix) or whole. found is false for a word of neither kind.
int lookUp(const char* word, const wordValue* table, int size, bool prefix, bool& found) {
  found = true;
  if (allDigits(word)) return static_cast<int>(digitValue(word));
  for (int i = 0; i < size; ++i)
    if (prefix ? startsWith(word, table[i].word) : equals(word, table[i].word)) return table[i].value;
  found = false;
  return 0;
}

template <int N>
int lookUp(const char* word, const wordValue (&table)[N], bool prefix, bool& found) {
  return lookUp(word, table, N, prefix, found);
}

const wordValue entityWords[] = {
    {"po", textureShader::positionEntity},   {"no", textureShader::normalEntity}, {"ce", textureShader::centroidEntity},
    {"re", textureShader::reflectionEntity}, {"uv", textureShader::uvEntity},
};
const wordValue coordinateSystemWords[] = {
    {"object", textureShader::objectCoordinates},
    {"world", textureShader::worldCoordinates},
};
const wordValue shapeWords[] = {
    {"pl", textureShader::planeMap},
    {"cy", textureShader::cylinderMap},
    {"sp", textureShader::sphereMap},
    {"bo", textureShader::boxMap},
};
const wordValue magnificationWords[] = {{"near", GL_NEAREST}, {"line", GL_LINEAR}};
const wordValue wrapWords[] = {
    {"repeat", GL_REPEAT}, {"clamp", GL_CLAMP}, {"edge", GL_CLAMP_TO_EDGE}, {"clampedge", GL_CLAMP_TO_EDGE}};
const wordValue blendWords[] = {
    {"decal", GL_DECAL}, {"replace", GL_REPLACE}, {"modulate", GL_MODULATE}, {"blend", GL_BLEND}, {"add", GL_ADD}};

// The minification filters: whole words except "linear_mipmap", which only begins the word.
bool minificationFilter(const char* word, GLenum& filter) {
  if (allDigits(word))
    filter = digitValue(word);
  else if (equals(word, "nearest"))
    filter = GL_NEAREST;
  else if (equals(word, "linear"))
    filter = GL_LINEAR;
  else if (equals(word, "nearest_mipmaped"))
    filter = GL_NEAREST_MIPMAP_NEAREST;
  else if (startsWith(word, "linear_mipmap"))
    filter = GL_LINEAR_MIPMAP_NEAREST;
  else if (equals(word, "bilinear"))
    filter = GL_LINEAR_MIPMAP_NEAREST;
  else if (equals(word, "nearest_mipmaped_linear"))
    filter = GL_NEAREST_MIPMAP_LINEAR;
  else if (equals(word, "trilinear"))
    filter = GL_LINEAR_MIPMAP_LINEAR;
  else
    return false;
  return true;
}

bool readFloats(tokenReader& reader, float* out, int count) {
  for (int i = 0; i < count; ++i)
    if (!reader.readFloat(out[i])) return false;
  return true;
}

// Reads the value word of a command; a missing word (the end of the file) is reported
// at the command word.
void readValue(tokenReader& reader, const char* command, char (&value)[wordSize], const char* missing) {
  reader.readWord(value);
  if (!value[0]) reportError(reader, command, "%s", missing);
}

}  // namespace

void textureShader::readParameters(tokenReader& reader) { readTextureBlock(reader); }

void textureShader::setTextureName(const char* name) {
  registerNamedTexture(this, name);
  std::strncpy(textureName, name, maxTextureName);
  textureName[maxTextureName] = '\0';
}

void textureShader::readTextureBlock(tokenReader& reader,
                                     const std::function<bool(tokenReader& reader, const char* word)>& ownCommand) {
  char word[wordSize];
  for (;;) {
    reader.readWord(word);
    if (startsWith(word, "end")) {
      checkCubeMapFiles(reader, word);
      return;
    }
    if (startsWith(word, "tex")) {
      readCommand(reader, word);
      continue;
    }
    if (ownCommand && ownCommand(reader, word)) continue;
    if (!readCommand(reader, word)) reportError(reader, word, "Unrecognized texture shader command: %s", word);
  }
}

// A cube map is drawn only with all six faces: a block that gives files for one names
// the face it lacks, or the slot that is no face, at its end.
void textureShader::checkCubeMapFiles(tokenReader& reader, const char* endWord) const {
  if (mapShape != boxMap) return;
  const char* files[maxImages];
  bool any = false;
  for (int slot = 0; slot < maxImages; ++slot) {
    files[slot] = textureFiles[slot];
    any = any || files[slot][0];
  }
  if (!any) return;
  std::string problem = cubeMapFaces::filesProblem(files, maxImages);
  if (!problem.empty()) reportError(reader, endWord, "%s", problem.c_str());
}

bool textureShader::readCommand(tokenReader& reader, const char* word) {
  char value[wordSize];
  bool found = false;
  if (startsWith(word, "tex")) {
    // The file name as written: file names keep their capitals.
    reader.readWordAsWritten(value);
    if (!value[0]) reportError(reader, word, "Incomplete texture command in texture shader");
    if (std::strlen(value) > static_cast<std::size_t>(maxFileName))
      reportError(reader, value, "Texture file name longer than %d characters: %s", maxFileName, value);
    int slot = 0;
    wholeNumber given;
    if (readWholeNumber(reader, given)) {
      // Tested on the number as read: 1e30 is no slot, whatever int it would be cut to.
      if (given.value < 0 || given.value >= maxImages)
        reportError(reader, given.written, "Texture slot %s is outside 0 to %d", given.written, maxImages - 1);
      if (!given.whole) reportError(reader, given.written, "Texture slot %s is not a whole number", given.written);
      slot = given.asInt;
    }
    std::strcpy(textureFiles[slot], value);
  } else if (startsWith(word, "entity")) {
    readValue(reader, word, value, "Incomplete entity command in texture shader");
    int chosen = lookUp(value, entityWords, true, found);
    if (!found || chosen < positionEntity || chosen > uvEntity)
      reportError(reader, value, "Unrecognized texture entity: %s", value);
    entity = chosen;
  } else if (startsWith(word, "coordsys")) {
    readValue(reader, word, value, "Incomplete Coordinate System Command for Texture Shader");
    int chosen = lookUp(value, coordinateSystemWords, true, found);
    if (!found || chosen < objectCoordinates || chosen > worldCoordinates)
      reportError(reader, value, "Unrecognized Coordinate System for Texture Shader");
    coordSystem = chosen;
  } else if (startsWith(word, "shape")) {
    readValue(reader, word, value, "Incomplete Shape Command for Texture Shader");
    int chosen = lookUp(value, shapeWords, true, found);
    if (!found || chosen < planeMap || chosen > boxMap)
      reportError(reader, value, "Unrecognized texture shape: %s", value);
    mapShape = chosen;
  } else if (startsWith(word, "mapa")) {
    if (!reader.readInt(mapAxis)) reportErrorHere(reader, "Unrecognized texture map axis: axis %d\n", mapAxis);
  } else if (startsWith(word, "magfilter")) {
    readValue(reader, word, value, "Incomplete Magnification Filter Command");
    magFilter = static_cast<GLenum>(lookUp(value, magnificationWords, true, found));
    if (!found) reportError(reader, value, "Unrecognized texture magnification filter: %s", value);
  } else if (startsWith(word, "minfilter")) {
    readValue(reader, word, value, "Incomplete Minification Filter Command");
    if (!minificationFilter(value, minFilter))
      reportError(reader, value, "Unrecognized texture minification filter: %s", value);
  } else if (startsWith(word, "hwrap")) {
    readValue(reader, word, value, "Incomplete Horizontal Wrap Command");
    hWrap = static_cast<GLenum>(lookUp(value, wrapWords, false, found));
    if (!found) reportError(reader, value, "Unrecognized horizontal wrap mode: %s", value);
  } else if (startsWith(word, "vwrap")) {
    readValue(reader, word, value, "Incomplete Vertical Wrap Command");
    vWrap = static_cast<GLenum>(lookUp(value, wrapWords, false, found));
    if (!found) reportError(reader, value, "Unrecognized vertical wrap mode: %s", value);
  } else if (startsWith(word, "blendcolo")) {
    float color[4] = {0, 0, 0, 1};
    if (!readFloats(reader, color, 3)) reportErrorHere(reader, "Incomplete texture blend color");
    reader.readFloat(color[3]);
    std::memcpy(blendColor, color, sizeof blendColor);
  } else if (startsWith(word, "blend")) {
    readValue(reader, word, value, "Incomplete Blend Command");
    blendMode = static_cast<GLenum>(lookUp(value, blendWords, false, found));
    if (!found) reportError(reader, value, "Unrecognized blend function: %s", value);
  } else if (equals(word, "constcolor")) {
    float color[3];
    if (!readFloats(reader, color, 3)) reportErrorHere(reader, "Incomplete texture constant color");
    for (int i = 0; i < 3; ++i) constColor[i] = 255 * color[i];
  } else if (equals(word, "filtercolor")) {
    float color[3];
    if (!readFloats(reader, color, 3)) reportErrorHere(reader, "Incomplete texture constant color");
    std::memcpy(filterColor, color, sizeof filterColor);
  } else if (equals(word, "transform")) {
    readTransform(reader);
  } else if (equals(word, "name")) {
    reader.readWord(value);
    setTextureName(value);
  } else {
    return false;
  }
  return true;
}

// Each numeric transform is a fresh identity matrix with the given elements, appended
// to the list that begin multiplies into the texture matrix.
void textureShader::readTransform(tokenReader& reader) {
  char kind[wordSize];
  reader.readWord(kind);
  float n[16];
  matrix m;
  if (equals(kind, "followview")) {
    followView = true;
  } else if (equals(kind, "followlight")) {
    if (!reader.readInt(followLight)) reportErrorHere(reader, "Incomplete 'followlight' command");
  } else if (equals(kind, "translate")) {
    if (!readFloats(reader, n, 3)) reportErrorHere(reader, "Incomplete translation information for texture");
    m.setTranslate(n[0], n[1], n[2]);
    transforms.append(m);
  } else if (equals(kind, "scale")) {
    if (!readFloats(reader, n, 3)) reportErrorHere(reader, "Incomplete scale information for texture");
    m.setScale(n[0], n[1], n[2]);
    transforms.append(m);
  } else if (equals(kind, "rotate")) {
    if (!readFloats(reader, n, 3)) reportErrorHere(reader, "Incomplete rotation information for texture");
    m.setRotateX(n[0]);
    transforms.append(m);
    m.setRotateY(n[1]);
    transforms.append(m);
    m.setRotateZ(n[2]);
    transforms.append(m);
  } else if (equals(kind, "matrix")) {
    if (!readFloats(reader, n, 9)) reportErrorHere(reader, "Incomplete matrix information for texture");
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) m(row, column) = n[3 * row + column];
    transforms.append(m);
  } else if (equals(kind, "homogeneous")) {
    if (!readFloats(reader, n, 16)) reportErrorHere(reader, "Incomplete homogeneous matrix information for texture");
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) m(row, column) = n[4 * row + column];
    transforms.append(m);
  } else {
    reportError(reader, kind, "Unrecognized texture transform command: %s", kind);
  }
}
