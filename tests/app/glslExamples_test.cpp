// The GLSL examples (examples/glsl/) drawn by the real program in batch mode: each runs
// cleanly (no error, no warning, every shader file found, compiled and linked, every
// uniform sent) and looks like its reference picture in tests/app/data/glsl/. To make
// the references again on purpose, run this suite with SCENOLUX_UPDATE_REFERENCES=1 and
// look at every picture before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "imagefile/image.h"
#include "programRun.h"
#include "render/PictureTesting.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using rendertest::pixelsOff;

namespace {

struct example {
  const char* stem;
  std::vector<std::string> times;  // --time arguments; none: the scene as it is drawn
};

class GlslExamples : public ::testing::TestWithParam<example> {};

TEST_P(GlslExamples, RunCleanlyAndLookLikeTheirReferences) {
  const example& e = GetParam();
  testsupport::TempDir out;
  fs::path scene = fs::path(SCENOLUX_SOURCE_DIR) / "examples" / "glsl" / (std::string(e.stem) + ".vsc");
  std::vector<std::string> arguments = {"--render", scene.string(), "--output", out.path()};
  for (const std::string& t : e.times) {
    arguments.push_back("--time");
    arguments.push_back(t);
  }
  apptest::programRun run = apptest::runProgram(arguments, out.path());
  ASSERT_EQ(run.status, 0) << run.log;
  for (const char* trouble :
       {"Error", "Warning", "Unable to open shader file", "did not compile", "did not link", "not set"})
    EXPECT_EQ(run.log.find(trouble), std::string::npos) << trouble << "\n" << run.log;

  std::vector<std::string> names;
  if (e.times.empty()) names.push_back(std::string(e.stem) + "-001.png");
  for (const std::string& t : e.times) names.push_back(std::string(e.stem) + "-001-t" + t + ".png");
  std::vector<image> drawn(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(drawn[i].read(out.file(names[i]).c_str()), 1) << names[i] << "\n" << run.log;
    std::string reference = std::string(SCENOLUX_TEST_DATA) + "/glsl/" + names[i];
    if (std::getenv("SCENOLUX_UPDATE_REFERENCES")) {
      fs::create_directories(fs::path(reference).parent_path());
      fs::copy_file(out.file(names[i]), reference, fs::copy_options::overwrite_existing);
      continue;
    }
    image expected;
    ASSERT_TRUE(fs::exists(reference)) << reference;
    expected.readPNG(reference.c_str());
    ASSERT_EQ(expected.width, drawn[i].width) << names[i];
    ASSERT_EQ(expected.height, drawn[i].height) << names[i];
    EXPECT_LE(pixelsOff(drawn[i], expected), drawn[i].width * drawn[i].height / 200) << names[i];
  }
  // Pictures at different times differ: the program's "time" follows the animation.
  for (std::size_t i = 1; i < drawn.size(); ++i)
    EXPECT_GT(pixelsOff(drawn[i], drawn[0]), drawn[0].width * drawn[0].height / 50) << names[i];
}

INSTANTIATE_TEST_SUITE_P(Examples, GlslExamples,
                         ::testing::Values(example{"perPixelLighting", {}}, example{"mixedTextures", {}},
                                           example{"toon", {}}, example{"animatedWaves", {"0.000", "0.400"}},
                                           example{"softShadows", {}}),
                         [](const ::testing::TestParamInfo<example>& info) { return std::string(info.param.stem); });

}  // namespace
