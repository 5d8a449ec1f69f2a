/*
 * Checks how createShader turns the next words of a scene text into a shader object. Each test
 * writes its text to a file, opens it with a tokenReader and calls createShader, then examines the
 * object, the word left unread or the printed error. A fatal error becomes a C++ exception through
 * the handler that SetUp installs, so the test can go on after it. The table of named textures is
 * shared between tests and is therefore cleared before and after each one.
 */
#include "shaders/createShader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "language/sceneFileReports.h"
#include "language/tokenReader.h"
#include "shaders/constantShader.h"
#include "shaders/facetedShader.h"
#include "shaders/gouraudShader.h"
#include "shaders/hiddenlineShader.h"
#include "shaders/namedTextures.h"
#include "shaders/wireframeShader.h"
#include "support/TestSupport.h"

namespace {

struct errorExit {};

class CreateShader : public ::testing::Test {
 protected:
  void SetUp() override {
    namedTextures::clear();
    setErrorExitHandler([] { throw errorExit{}; });
  }
  void TearDown() override {
    // The tests register shaders that are locals of their bodies, already destroyed here, so the
    // names must not outlast the test.
    namedTextures::clear();
    setErrorExitHandler(nullptr);
  }

  // Opens text as a scene file, positioned at its start.
  tokenReader& open(const std::string& text) {
    path = dir.write("shader.vsc", text);
    // Destroys the reader of an earlier call: a reference that open returned before is then no
    // longer valid.
    reader = std::make_unique<tokenReader>();
    EXPECT_TRUE(reader->open(path.c_str()));
    return *reader;
  }

  // Reads on from where createShader stopped, which shows how many words it consumed.
  std::string nextWord() {
    char word[256];
    reader->readWord(word);
    return word;
  }

  // Runs createShader expecting an error report; returns the console output.
  std::string failingCreate(const std::string& text) {
    tokenReader& r = open(text);
    // The exception is caught inside the lambda, so the capture ends normally and its text can be
    // returned.
    return testsupport::captureStdout([&] { EXPECT_THROW(createShader(r), errorExit); });
  }

  testsupport::TempDir dir;
  std::string path;
  std::unique_ptr<tokenReader> reader;
};

TEST_F(CreateShader, TypeWordsBuildTheirClassAndLeaveTheNextWord) {
  struct {
    const char* text;
    const std::type_info& type;
  } cases[] = {
      {"constant end", typeid(constantShader)},
      {"faceted end", typeid(facetedShader)},
      {"gouraud end", typeid(gouraudShader)},
      {"wireframe end", typeid(wireframeShader)},
      {"hiddenline end", typeid(hiddenlineShader)},
      {"Gouraud end", typeid(gouraudShader)},
      {"shading gouraud end", typeid(gouraudShader)},
      {"shadingmodel faceted end", typeid(facetedShader)},
      {"SHADING\nconstant\nend", typeid(constantShader)},
      {"shading wireframe end", typeid(wireframeShader)},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    tokenReader& r = open(test.text);
    std::unique_ptr<shader> made(createShader(r));
    ASSERT_NE(made, nullptr);
    // Compares the exact dynamic type; an object of a derived class would not pass.
    EXPECT_EQ(typeid(*made), test.type);
    EXPECT_EQ(nextWord(), "end");
    EXPECT_EQ(made->getOwner(), nullptr);
    EXPECT_EQ(made->getScene(), nullptr);
    EXPECT_FALSE(made->isPrepared());
  }
}

TEST_F(CreateShader, EveryCallMakesANewShader) {
  tokenReader& r = open("gouraud gouraud");
  std::unique_ptr<shader> first(createShader(r));
  std::unique_ptr<shader> second(createShader(r));
  // Both objects are alive here, so different addresses prove that they are separate.
  EXPECT_NE(first, second);
  EXPECT_NE(first.get(), defaultGouraudShader());
}

TEST_F(CreateShader, UnknownWordsAreFatal) {
  struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"bogus end", "Unknown shader: bogus"},
      {"constants", "Unknown shader: constants"},  // whole words only
      {"gour", "Unknown shader: gour"},
      {"shad gouraud", "Unknown shader: shad"},  // "shading" needs all seven letters
      {"shading shading gouraud", "Unknown shader: shading"},
      {"shading", "Unknown shader: \n"},  // the end of the file reads as an empty word
      {"", "Unknown shader: \n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    std::string output = failingCreate(test.text);
    // For an empty word the expected text includes the line break, since "Unknown shader: " alone
    // would match any unknown word.
    EXPECT_NE(output.find(std::string("Error:\t") + test.message), std::string::npos) << output;
  }
}

TEST_F(CreateShader, UnknownWordIsMarkedWithACaret) {
  // The echoed line is indented by 4, and "bogus" starts after 7 letters and 2 spaces, so the
  // caret stands after 4 + 9 = 13 spaces.
  std::string output = failingCreate("shading  bogus end");
  EXPECT_NE(output.find("    shading  bogus end\n"
                        "             ^\n"),
            std::string::npos)
      << output;
}

TEST_F(CreateShader, NamedTextureReturnsTheRegisteredShader) {
  constantShader texture;
  registerNamedTexture(&texture, "bricks");
  tokenReader& r = open("namedtexture Bricks end shading namedtexture bricks end");
  // No unique_ptr here: the result is the registered local itself, which must not be deleted.
  EXPECT_EQ(createShader(r), &texture);
  EXPECT_EQ(nextWord(), "end");
  EXPECT_EQ(createShader(r), &texture);
  EXPECT_EQ(nextWord(), "end");
}

TEST_F(CreateShader, UndefinedNamedTextureIsFatal) {
  constantShader texture;
  registerNamedTexture(&texture, "bricks");
  std::string output = failingCreate("namedtexture marble end");
  EXPECT_NE(output.find("Error:\tNamed texture 'marble' not defined"), std::string::npos) << output;
  output = failingCreate("namedtexture");
  EXPECT_NE(output.find("Error:\tNamed texture '' not defined"), std::string::npos) << output;
}

}  // namespace
