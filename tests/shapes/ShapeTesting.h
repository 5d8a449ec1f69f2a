#pragma once

#include <memory>
#include <string>

#include "language/tokenReader.h"
#include "shapes/shape.h"
#include "shapes/shapeFactory.h"
#include "shapes/shapeRegistry.h"
#include "support/ErrorCapture.h"

namespace shapetest {

using testsupport::errorOf;

// A scene file (or shape block) in a temporary directory, opened in a reader.
class sceneText {
 public:
  explicit sceneText(const std::string& text, const std::string& name = "test.vsc") {
    path = dir.write(name, text);
    reader.open(path.c_str());
  }
  testsupport::TempDir dir;
  std::string path;
  tokenReader reader;
};

// Reads one shape block through the factory.
inline shape* readShape(sceneText& text) { return createShape(text.reader, nullptr); }

// The smallest concrete shape: a unit box that draws nothing, counting its draws.
class boxShape : public shape {
 public:
  explicit boxShape(const char* name = "") : shape("box", name) {}
  vector4 center() override { return vector4(0, 0, 0, 1); }
  vector4 extent() override { return vector4(1, 1, 1, 1); }
  void bounds(vector4& minimum, vector4& maximum) override {
    minimum = vector4(-0.5f, -0.5f, -0.5f, 1);
    maximum = vector4(0.5f, 0.5f, 0.5f, 1);
  }
  void drawGeometry() override { ++draws; }
  int draws = 0;
};

}  // namespace shapetest
