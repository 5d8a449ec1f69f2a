// The shadow-map block: the commands between the type word "shadowmap" and "end". All
// are whole words except "pos", which takes any word beginning with those letters.
#include <cstring>
#include <utility>

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/blockNumbers.h"
#include "shaders/offscreenContext.h"
#include "shaders/shadowMap.h"

// Reads a shadow map's settings from the scene file into the shader's fields, one command at a
// time. readParameters takes each command word and hands it to readCommand, which reads that
// command's arguments from the same reader; a word it turns down is reported here. A word
// beginning with "end" closes the block, and only then are near and far put in order.
void shadowMap::readParameters(tokenReader& reader) {
  wordBuffer word;
  for (;;) {
    reader.readWord(word);
    if (startsWith(word, "end")) break;
    if (!readCommand(reader, word)) reportError(reader, word, "Unrecognized shadowMap shader command: %s", word);
  }
  // Done after the loop because the two commands may come in either order, or one may be left out:
  // near 50 with far 10 ends as near 10, far 50.
  if (far < near) std::swap(near, far);
}

// True means the word was recognised, even when its argument was missing or bad.
bool shadowMap::readCommand(tokenReader& reader, const char* word) {
  wordBuffer value;
  if (equals(word, "pbuffer")) {
    // Taken before readSlot advances the reader, so file and line are those reached with the
    // command word.
    pBufferFile = reader.fileName;
    pBufferLine = reader.line;
    readSlot(reader, pBufferIndex, "pbuffer command in shadowMap shader must be followed by a pBuffer index\n",
             "The pBuffer index in shadowMap must be a whole number from 0 to 99\n");
    externalPBuffer = true;
  } else if (equals(word, "width")) {
    readNonNegative(reader, width,
                    "width command in shadowMap shader must be followed by an integer for the width of the map\n",
                    "The width in shadowMap must be a positive integer\n");
  } else if (equals(word, "height")) {
    readNonNegative(reader, height,
                    "height command in shadowMap shader must be followed by an integer for the height of the map\n",
                    "The height in shadowMap must be a positive integer\n");
  } else if (equals(word, "fov")) {
    readNonNegative(reader, fov,
                    "fov command in shadowMap shader must be followed by a floating point number for the field of "
                    "view of the map\n",
                    "The fov in shadowMap must be a positive floating point number\n");
  } else if (equals(word, "near")) {
    readNonNegative(reader, near, "near command in shadowMap shader must be followed by a floating point number\n",
                    "The near in shadowMap must be a positive floating point number\n");
  } else if (equals(word, "far")) {
    readNonNegative(reader, far, "far command in shadowMap shader must be followed by a floating point number\n",
                    "The far in shadowMap must be a positive floating point number\n");
  } else if (startsWith(word, "pos")) {
    readPoint(reader, lightPosition, "Insufficient data for LightPosition in shadowMap");
  } else if (equals(word, "target")) {
    readPoint(reader, lightTarget, "Insufficient data for LightTarget in shadowMap");
  } else if (equals(word, "up")) {
    readPoint(reader, lightUp, "Insufficient data for LightUp in shadowMap");
  } else if (equals(word, "scene")) {
    reader.readWord(value);
    offscreenContext* context = currentOffscreenContext();
    // The shape is looked up while the block is being read; without a current offscreen context
    // sceneShape becomes null.
    sceneShape = context ? context->findShape(value) : nullptr;
  } else if (equals(word, "bias")) {
    if (!reader.readFloat(bias)) reportErrorHere(reader, "Insufficient data for 'bias' command in shadowMap");
  } else if (equals(word, "filename")) {
    reader.readWordAsWritten(value);
    std::strncpy(fileName, value, maxFileName);
    // strncpy writes no terminator when the word has maxFileName characters or more; such a name
    // is cut to maxFileName.
    fileName[maxFileName] = '\0';
  } else if (equals(word, "name")) {
    reader.readWord(value);
    setTextureName(value);
  } else if (equals(word, "softedged")) {
    int on = 0;
    // A missing number, zero or a negative one turns soft edges off.
    softEdged = reader.readInt(on) && on > 0;
  } else {
    return false;
  }
  return true;
}
