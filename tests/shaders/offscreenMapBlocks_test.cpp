// The shadow-map and environment-map blocks read through the shader factory: every
// command, its defaults, its messages and the exchange of a far below the near.
// Nothing here draws.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "language/tokenReader.h"
#include "render/scene.h"
#include "shaders/createShader.h"
#include "shaders/environmentMap.h"
#include "shaders/namedTextures.h"
#include "shaders/shadowMap.h"
#include "shapes/shape.h"
#include "shapes/shapeRegistry.h"
#include "support/ErrorCapture.h"
#include "support/TestSupport.h"

namespace {

// Compares exactly, with no tolerance: the defaults checked with it are small whole numbers, which
// a float holds without rounding. The fourth number is checked too, because it is 1 for the two
// points and 0 for the up vector.
void expectPoint(const vector4& v, float x, float y, float z, float w) {
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
  EXPECT_EQ(v.w, w);
}

// Each helper that takes a block writes it to a file, opens a new reader on it and passes that
// reader to createShader. read() expects a block to succeed and hands over the shader, while
// errorOf() returns the message of one that should fail. The reader is replaced by each call, so
// nextWord() goes on from the block read last.
class OffscreenMapBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named textures and registered shapes are reached without an object, so they outlast a single
    // test. Clearing the names here as well as in TearDown keeps a name left by other tests in the
    // same program from being found.
    namedTextures::clear();
    // Made under captureStdout so that anything printed during construction stays out of the
    // test's output.
    testsupport::captureStdout([&] { theScene = std::make_unique<scene>(); });
  }
  void TearDown() override {
    namedTextures::clear();
    // TearDown runs before the fixture's members are destroyed, so the shapes go while theScene
    // still exists.
    deleteAllShapes();
  }

  // Reads "<type> <block>" through the factory; the reader stays open after it.
  template <class Shader>
  std::unique_ptr<Shader> read(const std::string& type, const std::string& block) {
    // The type word goes first because the factory picks the shader class by it, then reads the
    // commands up to "end".
    open(type + " " + block);
    shader* made = nullptr;
    // An empty message means that no error was raised. After an error made is still null, so the
    // cast below gives null as well and both expectations report the block.
    std::string message = testsupport::errorOf([&] { made = createShader(*reader); });
    EXPECT_EQ(message, "") << block;
    auto* typed = dynamic_cast<Shader*>(made);
    EXPECT_NE(typed, nullptr) << block;
    // Exactly one owner remains: a shader of another class is deleted here, one of the expected
    // class goes to the returned pointer. The result is null after any failure, so a caller that
    // goes on must check it before use.
    if (!typed) delete made;
    return std::unique_ptr<Shader>(typed);
  }

  // The message the block ends the program with, and the whole report in *output.
  std::string errorOf(const std::string& type, const std::string& block, std::string* output = nullptr) {
    open(type + " " + block);
    std::unique_ptr<shader> made;
    // The shader is stored in an owning pointer outside the lambda, so a block that succeeds
    // against expectation is freed on return; the message is then empty and the caller's
    // comparison fails.
    return testsupport::errorOf([&] { made.reset(createShader(*reader)); }, output);
  }

  std::string nextWord() {
    char word[256];
    // Starts where the factory stopped, which is how a test shows that a block was read through
    // its "end" and no further.
    reader->readWord(word);
    return word;
  }

  void open(const std::string& text) {
    std::string path = dir.write("block.vsc", text);
    reader = std::make_unique<tokenReader>();
    // A fatal assertion leaves only this function, not the test that called it, and it needs a
    // function returning void. That is why the reader is kept in a member and not returned.
    ASSERT_TRUE(reader->open(path.c_str()));
  }

  // Shapes that "scene" and "centerobject" can name: a scene file read to its end.
  void defineShapes(const std::string& text) {
    // Must run before the block that names the shapes is read, since names are looked up during
    // that reading. The shapes stay registered until TearDown.
    std::string path = dir.write("shapes.vsc", text);
    std::string error = testsupport::errorOf([&] { theScene->openFile(path.c_str()); });
    ASSERT_EQ(error, "");
  }

  // Members are destroyed in reverse order, so the reader is gone before the folder that holds its
  // file.
  testsupport::TempDir dir;
  std::unique_ptr<tokenReader> reader;
  std::unique_ptr<scene> theScene;  // installs the lookup of shapes by name
};

TEST_F(OffscreenMapBlock, ShadowMapDefaults) {
  auto s = read<shadowMap>("shadowmap", "end next");
  EXPECT_EQ(nextWord(), "next");
  // Slots count from 0, so -1 is the value that stands for no slot given.
  EXPECT_EQ(s->pBufferIndex, -1);
  EXPECT_FALSE(s->externalPBuffer);
  EXPECT_STREQ(s->fileName, "");
  EXPECT_EQ(s->width, 1024);
  EXPECT_EQ(s->height, 1024);
  expectPoint(s->lightPosition, 0, 100, 0, 1);
  expectPoint(s->lightTarget, 0, 0, 0, 1);
  expectPoint(s->lightUp, 0, 0, 1, 0);
  EXPECT_EQ(s->fov, 30);
  EXPECT_EQ(s->near, 1);
  EXPECT_EQ(s->far, 100);
  EXPECT_FLOAT_EQ(s->bias, -0.002f);
  EXPECT_EQ(s->lightMatrix.rows, 2);
  EXPECT_EQ(s->sceneShape, nullptr);
  EXPECT_FALSE(s->softEdged);
  EXPECT_EQ(s->jitterTexture, 0u);
  EXPECT_EQ(s->textureObject, 0u);
}

TEST_F(OffscreenMapBlock, ShadowMapCommandsSetTheirFields) {
  struct row {
    const char* block;
    // Returns a double so that whole numbers, fractions, flags and comparisons fit one table; a
    // true flag arrives as 1.
    std::function<double(const shadowMap&)> field;
    double expected;
  };
  using sm = const shadowMap&;
  // Rows with several coordinates give each its own decimal place, so one number checks them
  // together. For "pos 1 2 3" it is 1 + 10 * 3 + 100 * 1 = 131, where the last 1 is the fourth
  // number filled in; "target 4 5 6" gives 5 + 10 * 1 = 15.
  const row rows[] = {
      {"pbuffer 3", [](sm s) { return s.pBufferIndex; }, 3},
      {"pbuffer 0", [](sm s) { return s.externalPBuffer; }, 1},
      {"pbuffer 99", [](sm s) { return s.pBufferIndex; }, 99},  // the last slot
      {"width 300", [](sm s) { return s.width; }, 300},
      {"width 25e1", [](sm s) { return s.width; }, 250},  // a whole number, however written
      {"height 0", [](sm s) { return s.height; }, 0},
      {"fov 45.5", [](sm s) { return s.fov; }, 45.5},
      {"near 2", [](sm s) { return s.near; }, 2},
      {"far 50", [](sm s) { return s.far; }, 50},
      // The fourth number of a point is 1 when not given, for the up vector too.
      {"pos 1 2 3", [](sm s) { return s.lightPosition.x + 10 * s.lightPosition.z + 100 * s.lightPosition.w; }, 131},
      {"position 1 2 3 0", [](sm s) { return s.lightPosition.w; }, 0},  // "pos" is a prefix
      {"target 4 5 6", [](sm s) { return s.lightTarget.y + 10 * s.lightTarget.w; }, 15},
      {"target 4 5 6 0.5", [](sm s) { return s.lightTarget.w; }, 0.5},
      {"up 0 1 0", [](sm s) { return s.lightUp.y + 10 * s.lightUp.z + 100 * s.lightUp.w; }, 101},
      {"up 1 0 0 0", [](sm s) { return s.lightUp.x + 10 * s.lightUp.w; }, 1},
      {"bias -0.01", [](sm s) { return s.bias; }, -0.01},
      {"bias 0", [](sm s) { return s.bias; }, 0},
      {"filename Depth.BMP", [](sm s) { return std::string(s.fileName) == "Depth.BMP"; }, 1},  // as written
      {"softedged 1", [](sm s) { return s.softEdged; }, 1},
      {"softedged 5", [](sm s) { return s.softEdged; }, 1},
      {"softedged 0", [](sm s) { return s.softEdged; }, 0},
      {"softedged -2", [](sm s) { return s.softEdged; }, 0},
      {"softedged", [](sm s) { return s.softEdged; }, 0},  // without a number: off
      {"softedged 1 softedged", [](sm s) { return s.softEdged; }, 0},
      {"scene nowhere", [](sm s) { return s.sceneShape == nullptr; }, 1},  // not found: no scene shape
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.block);
    // A new shader for each row, so every field starts from its default and no row depends on
    // another.
    auto s = read<shadowMap>("shadowmap", std::string(r.block) + " end");
    ASSERT_NE(s, nullptr);
    // Both sides are narrowed to float first: -0.01 as a double differs from the same number
    // stored in a float and widened again.
    EXPECT_FLOAT_EQ(static_cast<float>(r.field(*s)), static_cast<float>(r.expected));
  }
}

TEST_F(OffscreenMapBlock, EnvironmentMapDefaultsAndCommands) {
  auto e = read<environmentMap>("environmentmap", "end next");
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(e->width, 256);
  EXPECT_EQ(e->height, 256);
  EXPECT_FLOAT_EQ(e->near, 0.1f);
  EXPECT_EQ(e->far, 1000);
  EXPECT_EQ(e->pBufferIndex, -1);
  EXPECT_EQ(e->sceneShape, nullptr);
  EXPECT_EQ(e->centerObject, nullptr);
  EXPECT_FALSE(e->capturesItself());

  // The new map is read before the assignment destroys the previous one, so for a moment both
  // exist.
  e = read<environmentMap>("environmentmap", "pbuffer 0 end");  // slot 0 is a slot
  EXPECT_EQ(e->pBufferIndex, 0);
  e = read<environmentMap>("environmentmap",
                           "pbuffer 4 width 64 height 32 near 0.5 far 20 centerpoint 1 2 3 name Mirror end");
  EXPECT_EQ(e->pBufferIndex, 4);
  EXPECT_EQ(e->width, 64);
  EXPECT_EQ(e->height, 32);
  EXPECT_EQ(e->near, 0.5f);
  EXPECT_EQ(e->far, 20);
  // 1 + 10 * 2 + 100 * 3 = 321, which two swapped coordinates would change.
  EXPECT_EQ(e->centerPoint[0] + 10 * e->centerPoint[1] + 100 * e->centerPoint[2], 321);
  EXPECT_TRUE(e->capturesItself());
  // Written as "Mirror" in the block and found as "mirror". The lookup gives the very object that
  // e owns, not a copy.
  EXPECT_EQ(findNamedTexture("mirror"), e.get());
  EXPECT_EQ(e->captureSize(), 64);  // the larger side, already a power of two
}

TEST_F(OffscreenMapBlock, ShapesAreNamedByTheirRegisteredNames) {
  // Both shapes come from one file, read to its end before any map refers to them.
  defineShapes("sphere ball end\nsphere room end\n");
  auto e = read<environmentMap>("environmentmap", "centerobject ball scene room end");
  // Two null pointers cannot pass unnoticed here: for an environment map an unknown name is an
  // error, which read() would already have reported.
  EXPECT_EQ(e->centerObject, findShape("ball"));
  EXPECT_EQ(e->sceneShape, findShape("room"));
  EXPECT_TRUE(e->capturesItself());
  e = read<environmentMap>("environmentmap", "sceneshape ball end");
  EXPECT_EQ(e->sceneShape, findShape("ball"));
  // The centre given last counts.
  e = read<environmentMap>("environmentmap", "centerobject ball centerpoint 0 0 0 end");
  // A centre point drops the object named before it, and an object named later clears the point's
  // flag, so at most one of the two is in force.
  EXPECT_EQ(e->centerObject, nullptr);
  EXPECT_TRUE(e->centerPointGiven);
  e = read<environmentMap>("environmentmap", "centerpoint 0 0 0 centerobject ball end");
  EXPECT_EQ(e->centerObject, findShape("ball"));
  EXPECT_FALSE(e->centerPointGiven);

  auto s = read<shadowMap>("shadowmap", "scene room end");
  EXPECT_EQ(s->sceneShape, findShape("room"));
}

TEST_F(OffscreenMapBlock, AFarBelowTheNearIsExchangedWithIt) {
  // The far is written first to show that the exchange waits until both values are read.
  // Exchanging at once would turn far 0.5 and the default near 1 into 0.5 and 1; near 2 would then
  // replace the 0.5, and a second exchange would end with 1 and 2.
  auto s = read<shadowMap>("shadowmap", "far 0.5 near 2 end");
  EXPECT_EQ(s->near, 0.5f);
  EXPECT_EQ(s->far, 2);
  auto e = read<environmentMap>("environmentmap", "near 2 far 0.5 end");
  EXPECT_EQ(e->near, 0.5f);
  EXPECT_EQ(e->far, 2);
  // Equal distances are accepted without a message and stay as given.
  s = read<shadowMap>("shadowmap", "near 3 far 3 end");
  EXPECT_EQ(s->near, 3);
  EXPECT_EQ(s->far, 3);
}

TEST_F(OffscreenMapBlock, ErrorsNameTheirCommand) {
  struct {
    const char* type;
    const char* block;
    // Compared in full, so the line break that ends some messages and not others counts as well.
    const char* message;
  } cases[] = {
      {"shadowmap", "pbuffer end", "pbuffer command in shadowMap shader must be followed by a pBuffer index\n"},
      // Slots are 0 to 99, and 1.5 is not slot 1.
      {"shadowmap", "pbuffer -1 end", "The pBuffer index in shadowMap must be a whole number from 0 to 99\n"},
      {"shadowmap", "pbuffer 100 end", "The pBuffer index in shadowMap must be a whole number from 0 to 99\n"},
      {"shadowmap", "pbuffer 1.5 end", "The pBuffer index in shadowMap must be a whole number from 0 to 99\n"},
      {"shadowmap", "width 256.7 end", "The width in shadowMap must be a positive integer\n"},
      {"shadowmap", "height 1e30 end", "The height in shadowMap must be a positive integer\n"},
      {"shadowmap", "width end",
       "width command in shadowMap shader must be followed by an integer for the width of the map\n"},
      {"shadowmap", "width -5 end", "The width in shadowMap must be a positive integer\n"},
      {"shadowmap", "height x end",
       "height command in shadowMap shader must be followed by an integer for the height of the map\n"},
      {"shadowmap", "height -1 end", "The height in shadowMap must be a positive integer\n"},
      {"shadowmap", "fov end",
       "fov command in shadowMap shader must be followed by a floating point number for the field of view of the "
       "map\n"},
      {"shadowmap", "fov -30 end", "The fov in shadowMap must be a positive floating point number\n"},
      {"shadowmap", "near end", "near command in shadowMap shader must be followed by a floating point number\n"},
      {"shadowmap", "near -0.1 end", "The near in shadowMap must be a positive floating point number\n"},
      {"shadowmap", "far end", "far command in shadowMap shader must be followed by a floating point number\n"},
      {"shadowmap", "far -1 end", "The far in shadowMap must be a positive floating point number\n"},
      {"shadowmap", "pos 1 2 end", "Insufficient data for LightPosition in shadowMap"},
      {"shadowmap", "target end", "Insufficient data for LightTarget in shadowMap"},
      {"shadowmap", "up 0 1 end", "Insufficient data for LightUp in shadowMap"},
      {"shadowmap", "bias end", "Insufficient data for 'bias' command in shadowMap"},
      {"shadowmap", "targets 1 2 3 end", "Unrecognized shadowMap shader command: targets"},  // whole words
      {"shadowmap", "texture a.bmp end", "Unrecognized shadowMap shader command: texture"},
      {"shadowmap", "", "Unrecognized shadowMap shader command: "},  // cut off by the end of the file
      {"environmentmap", "pbuffer end",
       "pbuffer command in environmentMap shader must be followed by a pBuffer index\n"},
      {"environmentmap", "pbuffer -2 end",
       "The pBuffer index in environmentMap must be a whole number from 0 to 99\n"},
      {"environmentmap", "pbuffer 100000 end",
       "The pBuffer index in environmentMap must be a whole number from 0 to 99\n"},
      {"environmentmap", "pbuffer 0.5 end",
       "The pBuffer index in environmentMap must be a whole number from 0 to 99\n"},
      {"environmentmap", "width 1.5 end", "The width in environmentMap must be a positive integer\n"},
      {"environmentmap", "width end",
       "width command in environmentMap shader must be followed by an integer for the width of the map\n"},
      {"environmentmap", "width -1 end", "The width in environmentMap must be a positive integer\n"},
      {"environmentmap", "height end",
       "height command in environmentMap shader must be followed by an integer for the height of the map\n"},
      {"environmentmap", "height -1 end", "The height in environmentMap must be a positive integer\n"},
      {"environmentmap", "near end",
       "near command in environmentMap shader must be followed by a floating point number\n"},
      {"environmentmap", "near -1 end", "The near in environmentMap must be a positive floating point number\n"},
      {"environmentmap", "far end", "far command in environmentMap shader must be followed by a floating point number\n"},
      {"environmentmap", "far -1 end", "The far in environmentMap must be a positive floating point number\n"},
      {"environmentmap", "centerobject nowhere end",
       "Couldn't find center object 'nowhere' for reflection map.  The center shape must be defined before the "
       "reflection map."},
      {"environmentmap", "centerpoint 1 2 end",
       "CenterPoint Command in environmentMap must be followed by three point coordinates"},
      {"environmentmap", "scene nowhere end",
       "Couldn't find scene shape 'nowhere' for reflection map.  The scene shape must be defined before the "
       "reflection map."},
      {"environmentmap", "sceneshape nowhere end",
       "Couldn't find scene shape 'nowhere' for reflection map.  The scene shape must be defined before the "
       "reflection map."},
      {"environmentmap", "fov 90 end", "Unrecognized environmentMap shader command: fov"},
      {"environmentmap", "", "Unrecognized environmentMap shader command: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.block);
    EXPECT_EQ(errorOf(c.type, c.block), c.message);
  }
}

TEST_F(OffscreenMapBlock, ReportsPointAtTheirWord) {
  struct {
    const char* type;
    const char* block;
    const char* word;  // the caret stands under it
  } cases[] = {
      {"shadowmap", "width -5 end", "-5"},           // a negative number: the number itself
      {"shadowmap", "pos 1 2 end", "end"},           // a missing number: where reading stopped
      {"shadowmap", "height 4 bogus end", "bogus"},  // an unknown command
      {"environmentmap", "far   -3 end", "-3"},
      {"environmentmap", "pbuffer  100000 end", "100000"},
      {"shadowmap", "width 2.5 end", "2.5"},
      {"environmentmap", "centerobject nowhere end", "nowhere"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    std::string output;
    // The returned message is ignored, as only the printed report matters here.
    errorOf(c.type, c.block, &output);
    std::string line = std::string(c.type) + " " + c.block;
    // The report repeats the source line after four spaces and puts the caret under the word's
    // first character. For "shadowmap width -5 end" the word starts at index 16, so 16 more spaces
    // precede the caret. Rows with several spaces in a run show that the column is counted in the
    // line as written.
    std::string expected = "    " + line + "\n    " + std::string(line.rfind(c.word), ' ') + "^\n";
    // Searched for, not compared whole, because the report may hold other text around these two
    // lines.
    EXPECT_NE(output.find(expected), std::string::npos) << output;
  }
}

TEST_F(OffscreenMapBlock, OverlongFileNamesAreCut) {
  // The rest of the overlong word has to be consumed too: left in the reader, it would be taken
  // for an unknown command and read() would report an error.
  auto s = read<shadowMap>("shadowmap", "filename " + std::string(300, 'f') + " end");
  EXPECT_EQ(std::string(s->fileName), std::string(shadowMap::maxFileName, 'f'));
}

}  // namespace
