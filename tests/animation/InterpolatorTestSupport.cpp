/*
 * Turns strings into open scene readers and runs reading code on them so that tests can look at
 * the result or at the error output. Both readInterpolator and errorOutput build a SceneText that
 * lives only for the call. An interpolator outlives its reader; a caller who needs the reader
 * afterwards must hold a SceneText.
 */
#include "InterpolatorTestSupport.h"

#include <cmath>
#include <sstream>

#include "animation/createInterpolator.h"
#include "language/sceneFileReports.h"
#include "support/ErrorCapture.h"

namespace animtest {

SceneText::SceneText(const std::string& text) {
  std::string path = dir.write("scene.vsc", text);
  reader.open(path.c_str());
}

std::string errorOutput(void (*fn)(tokenReader&), const std::string& text) {
  SceneText scene(text);
  std::string out;
  // The condition runs fn and fills out before either result is chosen.
  return testsupport::endsInError([&] { fn(scene.reader); }, &out) ? out : std::string();
}

std::unique_ptr<Interpolator> readInterpolator(const std::string& text) {
  SceneText scene(text);
  std::unique_ptr<Interpolator> result;
  std::string out;
  // An error report unwinds before the assignment, leaving result null. The failure added below
  // does not stop the test, so callers assert the pointer before using it.
  testsupport::endsInError([&] { result = createInterpolator(scene.reader); }, &out);
  if (!result) ADD_FAILURE() << "reading failed:\n" << out;
  return result;
}

std::string readError(const std::string& text) {
  return errorOutput([](tokenReader& reader) { createInterpolator(reader); }, text);
}

std::string keyBlock(int n) {
  std::ostringstream s;
  s << n << "\n";
  for (int k = 0; k < n; ++k) s << "key " << k << " val " << k << " " << 2 * k << " 0\n";
  s << "end\n";
  return s.str();
}

::testing::AssertionResult near(const vector4& actual, const vector4& expected, float tolerance) {
  // A NaN difference compares false, so NaN never counts as near.
  auto close = [tolerance](float a, float b) { return std::abs(a - b) <= tolerance; };
  if (close(actual.x, expected.x) && close(actual.y, expected.y) && close(actual.z, expected.z) &&
      close(actual.w, expected.w))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                                       << ") is not within " << tolerance << " of (" << expected.x << ", "
                                       << expected.y << ", " << expected.z << ", " << expected.w << ")";
}

}  // namespace animtest
