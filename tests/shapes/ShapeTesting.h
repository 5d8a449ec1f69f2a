#pragma once

#include <memory>
#include <string>

#include "language/Diagnostics.h"
#include "language/tokenReader.h"
#include "shapes/shape.h"
#include "shapes/shapeFactory.h"
#include "shapes/shapeRegistry.h"
#include "support/TestSupport.h"

namespace shapetest {

// Thrown instead of exiting when a report ends the program.
struct reportedError {};

// Runs fn with error reports unwinding instead of exiting. Returns the message of the
// report it ended with ("" when it ran through), and the whole console output in *output.
template <typename Fn>
std::string errorOf(Fn&& fn, std::string* output = nullptr) {
  setErrorExitHandler([] { throw reportedError{}; });
  bool failed = false;
  std::string out = testsupport::captureStdout([&] {
    try {
      fn();
    } catch (const reportedError&) {
      failed = true;
    }
  });
  setErrorExitHandler(nullptr);
  if (output) *output = out;
  if (!failed) return "";
  // Scene-file reports print "Error:\t<message>\n    File: ..."; fatalError prints the message alone.
  const std::string lead = "Error:\t";
  std::size_t start = out.rfind(lead);
  if (start == std::string::npos) return out.substr(0, out.empty() ? 0 : out.size() - 1);
  start += lead.size();
  std::size_t stop = out.find("\n    File: ", start);
  return out.substr(start, stop - start);
}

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
