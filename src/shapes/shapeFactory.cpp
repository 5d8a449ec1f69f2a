#include "shapes/shapeFactory.h"

#include <cstring>
#include <memory>

#include "language/tokenReader.h"
#include "language/wordReading.h"
#include "shapes/animatedShape.h"
#include "shapes/component.h"
#include "shapes/mesh.h"
#include "shapes/shape.h"
#include "shapes/sphere.h"

namespace {

scene* currentScene = nullptr;

struct shapeType {
  const char* word;
  bool prefix;  // the type word only has to begin with `word`
  shape* (*make)();
};

// The type words, tested in this order: "comp" (prefix), "mesh", "sphere",
// "animatedshape". Each builds an empty shape registered under its type name.
const shapeType shapeTypes[] = {
    {"comp", true, []() -> shape* { return new component("component"); }},
    {"mesh", false, []() -> shape* { return new mesh(); }},
    {"sphere", false, []() -> shape* { return new sphere(vector4(0, 0, 0, 1), 1, 10, ""); }},
    {"animatedshape", false, []() -> shape* { return new animatedShape(); }},
};

bool matches(const shapeType& type, const char* word) {
  return type.prefix ? startsWith(word, type.word) : equals(word, type.word);
}

}  // namespace

scene* sceneBeingRead() { return currentScene; }

void setCurrentScene(scene* theScene) { currentScene = theScene; }

shape* createShape(tokenReader& reader, scene* theScene) {
  wordBuffer word;
  reader.readWord(word);
  for (const shapeType& type : shapeTypes) {
    if (!matches(type, word)) continue;
    // Held here until the block has been read: an error that unwinds (tests, fuzzing)
    // must not leave a half-read shape registered.
    std::unique_ptr<shape> made(type.make());
    currentScene = theScene;
    made->read(reader);
    made->ownedByRegistry = true;
    return made.release();
  }
  return nullptr;
}
