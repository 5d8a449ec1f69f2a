// The texture block read through the shader factory: every command, its match rule and
// its messages. Nothing here needs OpenGL: images are only read when first drawn.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "language/tokenReader.h"
#include "shaders/createShader.h"
#include "shaders/namedTextures.h"
#include "shaders/summedAreaMap.h"
#include "shaders/textureShader.h"
#include "support/ErrorCapture.h"
#include "support/TestSupport.h"

namespace {

using ts = textureShader;

// Each test writes a block to a file, opens a reader on it and passes the reader to createShader.
// read() is for blocks that must succeed and gives the caller ownership of the shader; errorOf()
// is for blocks that must fail and gives back the message.
class TextureBlock : public ::testing::Test {
 protected:
  // The named textures are shared by the whole process, so they are cleared on both sides of a
  // test to keep one test's names out of the next.
  void SetUp() override { namedTextures::clear(); }
  void TearDown() override { namedTextures::clear(); }

  // Reads "texture <block>" and returns the shader; the reader stays open.
  std::unique_ptr<textureShader> read(const std::string& block, const char* type = "texture") {
    // createShader picks the class from the first word of the file, which is why the type is
    // written in front of the block.
    std::string path = dir.write("block.vsc", std::string(type) + " " + block);
    reader = std::make_unique<tokenReader>();
    EXPECT_TRUE(reader->open(path.c_str()));
    // Stays null if createShader ends in an error before returning. The cast below then gives null
    // as well, and both expectations report the block.
    shader* made = nullptr;
    std::string message = testsupport::errorOf([&] { made = createShader(*reader); });
    EXPECT_EQ(message, "") << block;
    auto* texture = dynamic_cast<textureShader*>(made);
    EXPECT_NE(texture, nullptr) << block;
    return std::unique_ptr<textureShader>(texture);
  }

  // The message the block ends with, and the whole report in *output.
  std::string errorOf(const std::string& block, std::string* output = nullptr) {
    std::string path = dir.write("block.vsc", "texture " + block);
    // A new reader for each block, so the unread words of one table row can't run into the next.
    reader = std::make_unique<tokenReader>();
    EXPECT_TRUE(reader->open(path.c_str()));
    // Owns whatever is returned, so a block that unexpectedly reads without an error doesn't leak
    // its shader.
    std::unique_ptr<shader> made;
    return testsupport::errorOf([&] { made.reset(createShader(*reader)); }, output);
  }

  // Shows where the reading of a block stopped. It needs an earlier read() or errorOf(), because
  // the reader is null until then.
  std::string nextWord() {
    char word[256];
    reader->readWord(word);
    return word;
  }

  // Declared before the reader and therefore destroyed after it: the reader on the block file is
  // gone before the directory object is.
  testsupport::TempDir dir;
  std::unique_ptr<tokenReader> reader;
};

TEST_F(TextureBlock, DefaultsBeforeAnyCommand) {
  // The extra word after "end" proves that an empty block takes its own end word and nothing
  // beyond it.
  auto t = read("end next");
  EXPECT_EQ(nextWord(), "next");
  EXPECT_EQ(t->textureObject, 0u);
  EXPECT_EQ(t->unit, 0);
  for (const auto& file : t->textureFiles) EXPECT_STREQ(file, "");
  EXPECT_EQ(t->entity, ts::uvEntity);
  EXPECT_EQ(t->coordSystem, ts::objectCoordinates);
  EXPECT_EQ(t->mapAxis, 2);
  EXPECT_EQ(t->mapShape, ts::planeMap);
  EXPECT_EQ(t->minFilter, static_cast<GLenum>(GL_LINEAR));
  EXPECT_EQ(t->magFilter, static_cast<GLenum>(GL_LINEAR));
  EXPECT_EQ(t->hWrap, static_cast<GLenum>(GL_REPEAT));
  EXPECT_EQ(t->vWrap, static_cast<GLenum>(GL_REPEAT));
  EXPECT_EQ(t->blendMode, static_cast<GLenum>(GL_MODULATE));
  for (float c : t->blendColor) EXPECT_EQ(c, 1);
  for (float c : t->constColor) EXPECT_EQ(c, 0);
  for (float c : t->filterColor) EXPECT_EQ(c, 1);
  EXPECT_FALSE(t->followView);
  // -1 is what stays when no followlight command is given; the command itself stores its number,
  // as "transform followlight 2" does in the next test.
  EXPECT_EQ(t->followLight, -1);
  EXPECT_EQ(t->transforms.count(), 0);
  EXPECT_EQ(t->seamS, -1);
  EXPECT_FALSE(t->usedByProgram);
  EXPECT_STREQ(t->textureName, "");
}

TEST_F(TextureBlock, CommandsSetTheirFields) {
  // The field is read as a double so that enums, GL constants, flags, counts and colors can share
  // one table. Some rows pack several values into one number to check them together.
  struct row {
    const char* block;
    std::function<double(const textureShader&)> field;
    double expected;
  };
  auto entity = [](const ts& t) { return t.entity; };
  auto coords = [](const ts& t) { return t.coordSystem; };
  auto shape = [](const ts& t) { return t.mapShape; };
  auto mag = [](const ts& t) { return t.magFilter; };
  auto min = [](const ts& t) { return t.minFilter; };
  auto hwrap = [](const ts& t) { return t.hWrap; };
  auto vwrap = [](const ts& t) { return t.vWrap; };
  auto blend = [](const ts& t) { return t.blendMode; };
  // Commands such as "mapa", "shapes" and "vwrapping" are known by their leading letters, yet
  // "blend" and "blendcolor" must be told apart. In "blendcolor 1 0 0" the omitted alpha stays 1:
  // 1 + 10 * 0 + 100 * 1 = 101. Constant colors are scaled by 255 and not clamped, so 0.1 gives
  // 25.5 and -1 gives -255; filter colors are neither scaled nor clamped: 0.5 + 10 * 2 = 20.5. One
  // rotate command adds three transforms, one per axis. A texture without a slot number goes to
  // slot 0.
  const row rows[] = {
      {"entity po", entity, ts::positionEntity},
      {"entity normal", entity, ts::normalEntity},
      {"entity centroid", entity, ts::centroidEntity},
      {"entity refl", entity, ts::reflectionEntity},
      {"entity uv", entity, ts::uvEntity},
      {"entitytype 3", entity, ts::reflectionEntity},  // the command word is a prefix; digits are raw
      {"coordsys world", coords, ts::worldCoordinates},
      {"coordsystem objects", coords, ts::objectCoordinates},
      {"coordsys 1", coords, ts::worldCoordinates},
      {"shape cylinder", shape, ts::cylinderMap},
      {"shape sp", shape, ts::sphereMap},
      {"shapes box", shape, ts::boxMap},
      {"shape planar", shape, ts::planeMap},
      {"shape 2", shape, ts::sphereMap},
      {"mapaxis 0", [](const ts& t) { return t.mapAxis; }, 0},
      {"mapa 7", [](const ts& t) { return t.mapAxis; }, 7},
      {"magfilter near", mag, GL_NEAREST},
      {"magfilter nearby", mag, GL_NEAREST},
      {"magfilter linear", mag, GL_LINEAR},
      {"magfilter 9728", mag, 9728},
      {"minfilter nearest", min, GL_NEAREST},
      {"minfilter linear", min, GL_LINEAR},
      {"minfilter nearest_mipmaped", min, GL_NEAREST_MIPMAP_NEAREST},
      {"minfilter linear_mipmap", min, GL_LINEAR_MIPMAP_NEAREST},
      {"minfilter linear_mipmap_linear", min, GL_LINEAR_MIPMAP_NEAREST},  // whatever follows
      {"minfilter bilinear", min, GL_LINEAR_MIPMAP_NEAREST},
      {"minfilter nearest_mipmaped_linear", min, GL_NEAREST_MIPMAP_LINEAR},
      {"minfilter trilinear", min, GL_LINEAR_MIPMAP_LINEAR},
      {"minfilter 9987", min, 9987},
      {"hwrap repeat", hwrap, GL_REPEAT},
      {"hwrap clamp", hwrap, GL_CLAMP},
      {"hwrap edge", hwrap, GL_CLAMP_TO_EDGE},
      {"hwrap clampedge", hwrap, GL_CLAMP_TO_EDGE},
      {"hwrap 10497", hwrap, 10497},
      {"vwrap clamp", vwrap, GL_CLAMP},
      {"vwrapping edge", vwrap, GL_CLAMP_TO_EDGE},
      {"blend decal", blend, GL_DECAL},
      {"blend replace", blend, GL_REPLACE},
      {"blend modulate", blend, GL_MODULATE},
      {"blend blend", blend, GL_BLEND},
      {"blend add", blend, GL_ADD},
      {"blend 8448", blend, GL_MODULATE},
      {"blendcolor 1 0 0", [](const ts& t) { return t.blendColor[0] + 10 * t.blendColor[1] + 100 * t.blendColor[3]; },
       101},
      {"blendcolour 0.5 0 0 0.25", [](const ts& t) { return t.blendColor[3]; }, 0.25},
      {"constcolor 0.1 0 0", [](const ts& t) { return t.constColor[0]; }, 25.5},
      {"constcolor 0 0 -1", [](const ts& t) { return t.constColor[2]; }, -255},
      {"filtercolor 0.5 1 2", [](const ts& t) { return t.filterColor[0] + 10 * t.filterColor[2]; }, 20.5},
      {"transform followview", [](const ts& t) { return t.followView; }, 1},
      {"transform followlight 2", [](const ts& t) { return t.followLight; }, 2},
      {"transform rotate 0 0 90", [](const ts& t) { return t.transforms.count(); }, 3},
      {"transform scale 2 2 1 transform translate 1 0 0", [](const ts& t) { return t.transforms.count(); }, 2},
      {"texture wood.bmp texture a.tga 2", [](const ts& t) { return t.textureFiles[2][0] == 'a'; }, 1},
      {"textures wood.bmp 19", [](const ts& t) { return t.textureFiles[19][0] == 'w' && !t.textureFiles[0][0]; }, 1},
      {"tex wood.bmp 0", [](const ts& t) { return t.textureFiles[0][0] == 'w'; }, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.block);
    auto t = read(std::string(r.block) + " end");
    // Ends the test at a block that gave no shader, since the next line would follow a null
    // pointer.
    ASSERT_NE(t, nullptr);
    // Both sides are narrowed to float because the fields hold floats: 0.1 * 255 in float need not
    // equal the double 25.5 exactly, and the comparison allows a few units in the last place.
    EXPECT_FLOAT_EQ(static_cast<float>(r.field(*t)), static_cast<float>(r.expected));
  }
}

TEST_F(TextureBlock, TheBlockEndsAtAWordBeginningWithEnd) {
  auto t = read("texture WOOD.BMP endtexture shape cylinder");
  EXPECT_STREQ(t->textureFiles[0], "WOOD.BMP");  // file names arrive as written
  // What follows the end word is left for the next reader of the file, so the shape command here
  // must not reach this texture.
  EXPECT_EQ(nextWord(), "shape");
  EXPECT_EQ(t->mapShape, ts::planeMap);
}

TEST_F(TextureBlock, TransformsAreBuiltFromTheirNumbers) {
  auto t = read(
      "transform translate 0.5 0 0\n"
      "transform rotate 10 20 30\n"
      "transform matrix 1 2 3 4 5 6 7 8 9\n"
      "transform homogeneous 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n"
      "end");
  // One translation, three rotations from the single rotate command in the order x, y, z, one 3 x
  // 3 matrix and one 4 x 4 matrix. This must be an ASSERT: the loop below indexes expected[6] by
  // the list's own length.
  ASSERT_EQ(t->transforms.count(), 6);
  matrix expected[6];
  expected[0].setTranslate(0.5f, 0, 0);
  expected[1].setRotateX(10);
  expected[2].setRotateY(20);
  expected[3].setRotateZ(30);
  // The element at row 1, column 2 is 3 * 1 + 2 + 1 = 6, the sixth number written. Swapped rows
  // and columns would put 8 there.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) expected[4](r, c) = static_cast<float>(3 * r + c + 1);  // row by row
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) expected[5](r, c) = static_cast<float>(4 * r + c + 1);
  int i = 0;
  // The list carries its own cursor, so it is rewound first and i is advanced beside it to find
  // the matching expected matrix.
  for (t->transforms.rewind(); !t->transforms.atEnd(); t->transforms.next(), ++i)
    for (int e = 0; e < 16; ++e) EXPECT_FLOAT_EQ(t->transforms.current().data()[e], expected[i].data()[e]) << i;
  // The 3 x 3 form leaves the rest of its matrix as the identity.
  EXPECT_EQ(expected[4](3, 3), 1);
  EXPECT_EQ(expected[4](0, 3), 0);
}

TEST_F(TextureBlock, NameRegistersTheShaderForSharing) {
  auto t = read("name Wood name marble end");
  EXPECT_STREQ(t->textureName, "marble");
  // The lookup gives the very shader that was read, not a copy, and t remains its owner.
  EXPECT_EQ(findNamedTexture("marble"), t.get());
  EXPECT_EQ(findNamedTexture("wood"), nullptr);  // only the second name counts
  // Deletes the shader. Its name has to go with it, or a later lookup would return a pointer to
  // freed memory.
  t.reset();
  EXPECT_EQ(findNamedTexture("marble"), nullptr);  // the destructor removes it
}

TEST_F(TextureBlock, SummedAreaMapReadsTheSameBlock) {
  auto t = read("texture wood.bmp shape cylinder end", "summedareamap");
  // typeid of the dereferenced pointer gives the dynamic type. The cast in read() would accept a
  // plain textureShader too, so it can't tell the two classes apart.
  EXPECT_EQ(typeid(*t), typeid(summedAreaMap));
  EXPECT_STREQ(t->textureFiles[0], "wood.bmp");
  EXPECT_EQ(t->mapShape, ts::cylinderMap);
}

TEST_F(TextureBlock, ErrorsNameTheirCommand) {
  // Rows without "end" let the file run out inside a command; rows with it put the end word where
  // a value belongs. Slot numbers are checked before they are narrowed: 4294967297 is 2^32 + 1 and
  // would wrap to slot 1 in 32 bits. Cube map faces are checked when the block ends, so "shape
  // box" may stand before or after its textures, and the first missing slot is the one named.
  struct {
    const char* block;
    // Compared as a whole, including the line break in the mapaxis messages. Those show the axis
    // held before the bad command: 2 by default, 1 after "mapaxis 1". The filtercolor command
    // shares the message of constcolor.
    const char* message;
  } cases[] = {
      {"texture", "Incomplete texture command in texture shader"},
      {"texture a.bmp 20", "Texture slot 20 is outside 0 to 19"},
      {"texture a.bmp -1 end", "Texture slot -1 is outside 0 to 19"},
      // Slots are whole numbers, reported as written.
      {"texture a.bmp 1.5 end", "Texture slot 1.5 is not a whole number"},
      {"texture a.bmp 0.999 end", "Texture slot 0.999 is not a whole number"},
      {"texture a.bmp 1e30 end", "Texture slot 1e30 is outside 0 to 19"},
      {"texture a.bmp 4294967297 end", "Texture slot 4294967297 is outside 0 to 19"},
      // A cube map needs its six faces, slots 0 to 5, and nothing else.
      {"shape box texture a.bmp end",
       "The cube map has no -x face: give it as texture slot 1 (the faces +x, -x, +y, -y, +z, -z are slots 0 to 5)"},
      {"texture a 0 texture b 1 texture c 2 texture e 4 texture f 5 shape box end",
       "The cube map has no -y face: give it as texture slot 3 (the faces +x, -x, +y, -y, +z, -z are slots 0 to 5)"},
      {"shape box texture b 1 texture c 2 texture d 3 texture e 4 texture f 5 end",
       "The cube map has no +x face: give it as texture slot 0 (the faces +x, -x, +y, -y, +z, -z are slots 0 to 5)"},
      {"shape box texture a 0 texture b 1 texture c 2 texture d 3 texture e 4 texture f 5 texture Extra.bmp 9 end",
       "Texture slot 9 (Extra.bmp) is no face of the cube map: its six faces are slots 0 to 5"},
      {"entity", "Incomplete entity command in texture shader"},
      {"entity up end", "Unrecognized texture entity: up"},
      {"entity 5 end", "Unrecognized texture entity: 5"},
      {"coordsys", "Incomplete Coordinate System Command for Texture Shader"},
      {"coordsys local end", "Unrecognized Coordinate System for Texture Shader"},
      {"coordsys 2 end", "Unrecognized Coordinate System for Texture Shader"},
      {"shape", "Incomplete Shape Command for Texture Shader"},
      {"shape cone end", "Unrecognized texture shape: cone"},
      {"shape 4 end", "Unrecognized texture shape: 4"},
      {"mapaxis x end", "Unrecognized texture map axis: axis 2\n"},
      {"mapaxis 1 mapaxis end", "Unrecognized texture map axis: axis 1\n"},
      {"magfilter", "Incomplete Magnification Filter Command"},
      {"magfilter cubic end", "Unrecognized texture magnification filter: cubic"},
      {"minfilter", "Incomplete Minification Filter Command"},
      {"minfilter nearest_mipmap end", "Unrecognized texture minification filter: nearest_mipmap"},
      {"minfilter nearestish end", "Unrecognized texture minification filter: nearestish"},
      {"hwrap", "Incomplete Horizontal Wrap Command"},
      {"hwrap mirror end", "Unrecognized horizontal wrap mode: mirror"},
      {"vwrap", "Incomplete Vertical Wrap Command"},
      {"vwrap repeated end", "Unrecognized vertical wrap mode: repeated"},
      {"blendcolor 1 0 end", "Incomplete texture blend color"},
      {"blend", "Incomplete Blend Command"},
      {"blend multiply end", "Unrecognized blend function: multiply"},
      {"constcolor 1 end", "Incomplete texture constant color"},
      {"filtercolor 1 1 end", "Incomplete texture constant color"},
      {"constcolour 1 1 1 end", "Unrecognized texture shader command: constcolour"},  // whole words
      {"transform spin 1 end", "Unrecognized texture transform command: spin"},
      {"transform followlight end", "Incomplete 'followlight' command"},
      {"transform translate 1 2 end", "Incomplete translation information for texture"},
      {"transform scale 1 end", "Incomplete scale information for texture"},
      {"transform rotate end", "Incomplete rotation information for texture"},
      {"transform matrix 1 2 3 4 5 6 7 8 end", "Incomplete matrix information for texture"},
      {"transform homogeneous 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 end",
       "Incomplete homogeneous matrix information for texture"},
      {"transformation translate 1 2 3 end", "Unrecognized texture shader command: transformation"},
      {"bogus end", "Unrecognized texture shader command: bogus"},
      {"", "Unrecognized texture shader command: "},  // a block cut off by the end of the file
  };
  for (const auto& c : cases) {
    // Names the block in a failure, as every row runs through the same expectation.
    SCOPED_TRACE(c.block);
    EXPECT_EQ(errorOf(c.block), c.message);
  }
}

TEST_F(TextureBlock, ReportsPointAtTheirWord) {
  struct {
    const char* block;
    const char* word;  // the caret stands under it
  } cases[] = {
      {"shape cone end", "cone"},
      {"tex a.bmp   25 end", "25"},  // the slot index itself
      {"tex a.bmp   2.5 end", "2.5"},
      {"TEX A.BMP   1E30 end", "1E30"},    // as written
      {"shape box tex a.bmp end", "end"},  // a cube map's missing face: where its block ends
      {"entity 12 end", "12"},
      {"blendcolor 1 0 end", "end"},  // a missing number: where reading stopped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    std::string output;
    // The message is dropped here because the test above covers it; this one looks at the full
    // report.
    errorOf(c.block, &output);
    // Must match what errorOf() writes to the file, or the columns would shift.
    std::string line = std::string("texture ") + c.block;
    // The report repeats the source line indented by four spaces, with the caret below the first
    // letter of the word. For "texture shape cone end" the word starts at column 14, so 14 spaces
    // follow the indent. The search runs from the back because "blendcolor 1 0 end" has an "end"
    // inside its command word, at column 10, while the one meant is at column 23.
    std::string expected = "    " + line + "\n    " + std::string(line.rfind(c.word), ' ') + "^\n";
    // A substring search, so other text may surround the two lines in the report.
    EXPECT_NE(output.find(expected), std::string::npos) << output;
  }
}

TEST_F(TextureBlock, OverlongFileNamesAreRefused) {
  // One character over the limit. The message has to carry the full name, not a shortened one.
  std::string name(256, 'a');
  EXPECT_EQ(errorOf("texture " + name + " end"), "Texture file name longer than 255 characters: " + name);
  // 251 letters and the four of ".bmp" make 255, the longest name accepted. Reading back all 255
  // shows that nothing was cut off and that the terminator still fits behind them.
  auto t = read("texture " + std::string(251, 'b') + ".bmp end");
  EXPECT_EQ(std::string(t->textureFiles[0]).size(), 255u);
}

}  // namespace
