// The multitexture and GLSL blocks: what they read, every message and the limits of
// their tables. Nothing here needs OpenGL (the unit count is given).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "language/tokenReader.h"
#include "shaders/createShader.h"
#include "shaders/glslShader.h"
#include "shaders/multiTexture.h"
#include "shaders/namedTextures.h"
#include "shaders/shadowMap.h"
#include "shaders/textureShader.h"
#include "support/ErrorCapture.h"
#include "support/TestSupport.h"

namespace {

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The table of named textures is shared by the whole process, so it is emptied before and after
// each test to keep names from leaking between them. The reader is a member because tests go on
// reading after a block has ended, to see where its parsing stopped.
class MultiTextureBlock : public ::testing::Test {
 protected:
  void SetUp() override { namedTextures::clear(); }
  void TearDown() override { namedTextures::clear(); }

  // Replaces the fixture's reader, so a reference returned by an earlier call is no longer valid
  // after this one.
  tokenReader& open(const std::string& text) {
    std::string path = dir.write("block.vsc", text);
    reader = std::make_unique<tokenReader>();
    EXPECT_TRUE(reader->open(path.c_str()));
    return *reader;
  }

  // The block (after the type word) read by a shader for a card of `units` units; the
  // message it ended with ("" when none) and everything printed in *output.
  template <class T>
  std::string readInto(T& made, const std::string& block, std::string* output = nullptr) {
    // The shader is already constructed, so the text starts at the texture count, without the type
    // word that createShader reads. The reader stays open afterwards for nextWord.
    tokenReader& r = open(block);
    return testsupport::errorOf([&] { made.readParameters(r); }, output);
  }

  // Shows where the last read stopped: a block that consumed exactly its own words leaves the word
  // after its "end" here.
  std::string nextWord() {
    char word[256];
    reader->readWord(word);
    return word;
  }

  // Declared before the reader and so destroyed after it: the reader is gone before the directory
  // that holds its file.
  testsupport::TempDir dir;
  std::unique_ptr<tokenReader> reader;
};

TEST_F(MultiTextureBlock, TheFactoryMakesBothTypes) {
  for (const char* text : {"multitexture 0 end", "glslshader 0 end"}) {
    SCOPED_TRACE(text);
    tokenReader& r = open(text);
    std::unique_ptr<shader> made;
    EXPECT_EQ(testsupport::errorOf([&] { made.reset(createShader(r)); }), "");
    // This cast succeeds for both words because a glslShader is also a multiTexture; the next
    // check tells the two apart.
    ASSERT_NE(dynamic_cast<multiTexture*>(made.get()), nullptr);
    EXPECT_EQ(dynamic_cast<glslShader*>(made.get()) != nullptr, std::string(text) == "glslshader 0 end");
  }
}

TEST_F(MultiTextureBlock, TexturesGoOnUnitsInBlockOrderWithTheFlags) {
  multiTexture m(4);
  ASSERT_EQ(readInto(m,
                     "2 texture texture a.bmp end shadowmap softedged 1 end\n"
                     "disablelight disablespecular end next"),
            "");
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(m.textureCount, 2);
  ASSERT_NE(m.texture(0), nullptr);
  EXPECT_STREQ(m.texture(0)->textureFiles[0], "a.bmp");
  EXPECT_EQ(m.texture(0)->unit, 0);
  ASSERT_NE(dynamic_cast<shadowMap*>(m.texture(1)), nullptr);
  EXPECT_EQ(m.texture(1)->unit, 1);
  // The card has four units but the block filled two, so an index past the count gives null.
  EXPECT_EQ(m.texture(2), nullptr);
  EXPECT_TRUE(m.disableLight);
  EXPECT_TRUE(m.disableSpecular);
  EXPECT_FALSE(m.disableAmbient);
  EXPECT_FALSE(m.disableDiffuse);
  // Only a program uses its textures so.
  EXPECT_FALSE(m.texture(0)->usedByProgram);

  glslShader g(4);
  ASSERT_EQ(readInto(g, "2 texture end shadowmap end end"), "");
  EXPECT_TRUE(g.texture(0)->usedByProgram);
  EXPECT_TRUE(g.texture(1)->usedByProgram);
}

TEST_F(MultiTextureBlock, TexturesBeyondTheCardsUnitsAreReadAndDropped) {
  multiTexture m(4);
  std::string printed;
  // Five textures for four units. The index in the warning counts from zero, so "texture 4" is the
  // fifth one, e.bmp, and d.bmp on unit 3 is the last one kept.
  ASSERT_EQ(readInto(m,
                     "5 texture texture a.bmp end texture texture b.bmp end texture texture c.bmp end\n"
                     "texture texture d.bmp end texture texture e.bmp name fifth end\n"
                     "disablelight end next",
                     &printed),
            "");
  EXPECT_EQ(count(printed, "Warning:\tGraphics card supports 4 textures.  Ignoring texture 4\n"), 1) << printed;
  // Together with the line above this shows that the dropped texture causes one warning and
  // nothing else.
  EXPECT_EQ(count(printed, "Warning:"), 1) << printed;
  EXPECT_EQ(m.textureCount, 4);
  EXPECT_STREQ(m.texture(3)->textureFiles[0], "d.bmp");
  EXPECT_TRUE(m.disableLight);  // the words after the dropped block are read as usual
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(findNamedTexture("fifth"), nullptr);  // dropped with its name
}

TEST_F(MultiTextureBlock, ANamedTextureIsSharedNotOwned) {
  // Declared outside the inner blocks so that it outlives the multitexture that refers to it.
  std::unique_ptr<shader> named;
  {
    tokenReader& r = open("texture texture a.bmp name shared end");
    named.reset(createShader(r));
  }
  {
    multiTexture m(4);
    ASSERT_EQ(readInto(m, "2 texture end namedtexture shared end"), "");
    // The name resolves to the very same object, not a copy, so the unit checked next is set on
    // the shared shader itself.
    EXPECT_EQ(m.texture(1), named.get());
    EXPECT_EQ(m.texture(1)->unit, 1);
  }
  // Still there after the multitexture has gone.
  EXPECT_EQ(findNamedTexture("shared"), named.get());
}

TEST_F(MultiTextureBlock, GlslCommandsSetTheirFields) {
  glslShader g(4);
  // The later commands are deliberately inexact: "vertexshaders" is longer than the command and
  // "fragmentshade" shorter, yet both are accepted and replace the files named first.
  ASSERT_EQ(readInto(g,
                     "0 vertexshader light.vert fragmentshader light.frag\n"
                     "uniform one 0.5 uniform two 1 2 uniform three 1 2 3 uniform four 1 2 3 4\n"
                     "vertexshaders other.vert fragmentshade other.frag end next"),
            "");
  EXPECT_EQ(nextWord(), "next");
  // Prefixes: the last command of each kind wins.
  EXPECT_STREQ(g.vertexShaderFile, "other.vert");
  EXPECT_STREQ(g.fragmentShaderFile, "other.frag");
  ASSERT_EQ(g.uniformCount, 4);
  const char* names[] = {"one", "two", "three", "four"};
  for (int u = 0; u < 4; ++u) {
    EXPECT_STREQ(g.uniformNames[u], names[u]);
    EXPECT_EQ(g.uniformSizes[u], u + 1);
    // The first uniform holds 0.5 and the others count up from 1, so "three" holds 1, 2, 3.
    for (int k = 0; k <= u; ++k) EXPECT_EQ(g.uniformValues[u][k], u == 0 ? 0.5f : k + 1.0f);
  }
}

TEST_F(MultiTextureBlock, AUniformTakesAtMostFourNumbersAndStopsAtAWord) {
  glslShader g(4);
  std::string printed;
  // A fifth number is the uniform's mistake, shown with the caret under it.
  EXPECT_EQ(readInto(g, "0 uniform a 1 2 uniform b 1 2 3 4 5 end", &printed),
            "Too many numbers for uniform b: at most 4 (a vec4)");
  // Line numbers in messages count from zero. The caret is indented by the 4 spaces before the
  // quoted line plus 34, the column of the fifth number, 5.
  EXPECT_NE(
      printed.find("    Line: \t0\n    0 uniform a 1 2 uniform b 1 2 3 4 5 end\n" + std::string(4 + 34, ' ') + "^\n"),
      std::string::npos)
      << printed;
  // The first uniform was complete before the error, so it keeps its two values.
  EXPECT_EQ(g.uniformSizes[0], 2);

  glslShader h(4);
  // Four numbers are the most allowed, and here the word "end" stops the list and closes the
  // block.
  EXPECT_EQ(readInto(h, "0 uniform b 1 2 3 4 end next"), "");
  EXPECT_EQ(h.uniformSizes[0], 4);
  EXPECT_EQ(nextWord(), "next");
}

TEST_F(MultiTextureBlock, AUniformNamedTimeIsWarnedOfAndKept) {
  glslShader g(4);
  std::string printed;
  ASSERT_EQ(readInto(g, "0 uniform speed 2\n  uniform time 0 end next", &printed), "");
  // Comparing the whole output shows that there is exactly one warning and no error. The uniform
  // is on the second line, numbered 1, and the caret stands under "time", at column 10 after the 4
  // spaces of indent.
  EXPECT_EQ(printed,
            "Warning:\tUniform time is set to the animation time every frame: the value given here is not used\n" +
                std::string("    File: \t") + reader->fileName + "\n    Line: \t1\n      uniform time 0 end next\n" +
                std::string(4 + 10, ' ') + "^\n");
  EXPECT_EQ(nextWord(), "next");
  ASSERT_EQ(g.uniformCount, 2);
  EXPECT_STREQ(g.uniformNames[1], "time");
}

TEST_F(MultiTextureBlock, Messages) {
  // These three inputs each go one past a limit: 50 characters for a name of at most 49, 260 for a
  // file name of at most 259, and 51 uniforms for a table of 50.
  const std::string longName(50, 'n');
  const std::string longFile(260, 'f');
  std::string fiftyOne = "0";
  for (int u = 0; u < 51; ++u) fiftyOne += " uniform u" + std::to_string(u) + " 1";
  // The flag picks the class that reads the block, and the message must match exactly. Some
  // glslShader rows expect multitexture wording, as the two types share those messages. A block
  // cut off by the end of the file is reported as an unrecognized empty word.
  struct row {
    bool glsl;
    std::string block;
    std::string message;
  } rows[] = {
      {false, "", "Missing texture count after multitexture command"},
      {false, "two", "Missing texture count after multitexture command"},
      {true, "end", "Missing texture count after glslShader command"},
      {false, "-1 end", "The texture count -1 must not be negative"},
      {false, "1 gouraud end", "Expected a texture shader in multitexture."},
      {true, "1 constant end", "Expected a texture shader in multitexture."},
      {false, "1 texture end texture",
       "Too many texture commands in multitexture, 1 specified at beginning of texture command"},
      {false, "0 disablefog", "Unrecognized multitexture command: disablefog"},
      {false, "0 vertexshader a.vert end", "Unrecognized multitexture command: vertexshader"},
      {true, "0 disablelight end", "Unrecognized multitexture command: disablelight"},
      {true, "0 texture end", "Unrecognized multitexture command: texture"},
      {true, "0", "Unrecognized multitexture command: "},
      {true, "0 uniform offset end", "Incomplete uniform parameter offset\n"},
      {true, "0 uniform offset 1 2 3 4 5", "Too many numbers for uniform offset: at most 4 (a vec4)"},
      {true, "0 uniform offset 1 2 3 4 -0.5e1 end", "Too many numbers for uniform offset: at most 4 (a vec4)"},
      {true, "0 uniform " + longName + " 1 end", "Uniform name longer than 49 characters: " + longName},
      {true, fiftyOne + " end", "Too many uniforms in glslShader: at most 50"},
      {true, "0 vertexshader " + longFile + " end", "Shader file name longer than 259 characters: " + longFile},
      {true, "0 fragmentshader", "Missing shader file name after fragmentshader command"},
  };
  for (const row& r : rows) {
    // The label is cut to 80 characters because the blocks that test the limits are very long.
    SCOPED_TRACE(r.block.substr(0, 80));
    std::string message;
    // A new shader for each row keeps uniforms and textures of one block from counting towards the
    // next.
    if (r.glsl) {
      glslShader g(4);
      message = readInto(g, r.block);
    } else {
      multiTexture m(4);
      message = readInto(m, r.block);
    }
    EXPECT_EQ(message, r.message);
  }
}

TEST_F(MultiTextureBlock, LimitsOfTheTablesAreAccepted) {
  const std::string name(49, 'n');
  const std::string file(259, 'f');
  std::string block = "0 vertexshader " + file + " uniform " + name + " 1";
  // Starts at 1 because the long name already takes the first place: 1 + 49 makes the full 50.
  for (int u = 1; u < 50; ++u) block += " uniform u" + std::to_string(u) + " 1";
  glslShader g(4);
  ASSERT_EQ(readInto(g, block + " end"), "");
  EXPECT_EQ(g.uniformCount, 50);
  // Comparing whole strings shows that the longest name and file name are stored uncut and
  // properly terminated.
  EXPECT_EQ(std::string(g.uniformNames[0]), name);
  EXPECT_EQ(std::string(g.vertexShaderFile), file);
}

}  // namespace
