// The environment-map block: whole-word commands between the type word
// "environmentmap" and a word beginning with "end". Of "centerobject" and "centerpoint",
// the one given last names the centre.
#include <cstring>
#include <utility>

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shaders/blockNumbers.h"
#include "shaders/environmentMap.h"
#include "shaders/offscreenContext.h"

namespace {

// Reads a shape's name and finds the shape; an unknown name ends the program. `what`
// is "center object" or "scene shape", `role` "center" or "scene".
shape* readShape(tokenReader& reader, const char* what, const char* role) {
  wordBuffer name;
  reader.readWord(name);
  offscreenContext* context = currentOffscreenContext();
  // With no current context the lookup counts as not found, so both cases end in the same error.
  // The pointer found is borrowed: the shader stores it and does not own the shape.
  shape* found = context ? context->findShape(name) : nullptr;
  if (!found)
    reportError(reader, name,
                "Couldn't find %s '%s' for reflection map.  The %s shape must be defined before the reflection map.",
                what, name, role);
  return found;
}

}  // namespace

// Each pass of the loop starts at a command word, because readCommand takes the values belonging
// to its command before it returns.
void environmentMap::readParameters(tokenReader& reader) {
  wordBuffer word;
  for (;;) {
    reader.readWord(word);
    if (startsWith(word, "end")) break;
    if (!readCommand(reader, word))
      reportError(reader, word, "Unrecognized environmentMap shader command: %s", word);
  }
  // Swapped only after the whole block, since near and far may come in either order or one may be
  // missing. With "near 2000" alone, far still has its default 1000, and the swap gives near 1000
  // and far 2000.
  if (far < near) std::swap(near, far);
}

// Returns false only for an unknown word, with nothing read after it, so the caller can report
// that word. Mistakes in a known command's values are reported while they are read, not through
// the result.
bool environmentMap::readCommand(tokenReader& reader, const char* word) {
  wordBuffer value;
  if (equals(word, "pbuffer")) {
    readSlot(reader, pBufferIndex, "pbuffer command in environmentMap shader must be followed by a pBuffer index\n",
             "The pBuffer index in environmentMap must be a whole number from 0 to 99\n");
  } else if (equals(word, "width")) {
    readNonNegative(reader, width,
                    "width command in environmentMap shader must be followed by an integer for the width of the map\n",
                    "The width in environmentMap must be a positive integer\n");
  } else if (equals(word, "height")) {
    readNonNegative(
        reader, height,
        "height command in environmentMap shader must be followed by an integer for the height of the map\n",
        "The height in environmentMap must be a positive integer\n");
  } else if (equals(word, "near")) {
    readNonNegative(reader, near,
                    "near command in environmentMap shader must be followed by a floating point number\n",
                    "The near in environmentMap must be a positive floating point number\n");
  } else if (equals(word, "far")) {
    readNonNegative(reader, far, "far command in environmentMap shader must be followed by a floating point number\n",
                    "The far in environmentMap must be a positive floating point number\n");
  } else if (equals(word, "centerobject")) {
    centerObject = readShape(reader, "center object", "center");
    // The coordinates of an earlier "centerpoint" stay in centerPoint, but without this flag they
    // no longer count as the centre.
    centerPointGiven = false;
  } else if (equals(word, "centerpoint")) {
    // The numbers go straight into the member, so with "centerpoint 1 2" the first two are already
    // stored when the missing third is reported.
    for (float& c : centerPoint)
      if (!reader.readFloat(c))
        reportErrorHere(reader, "CenterPoint Command in environmentMap must be followed by three point coordinates");
    centerPointGiven = true;
    centerObject = nullptr;
  } else if (equals(word, "scene") || equals(word, "sceneshape")) {
    // Two spellings of one command. A scene shape alone does not start the capture: capturesItself
    // looks only at the centre.
    sceneShape = readShape(reader, "scene shape", "scene");
  } else if (equals(word, "name")) {
    reader.readWord(value);
    setTextureName(value);
  } else {
    return false;
  }
  return true;
}
