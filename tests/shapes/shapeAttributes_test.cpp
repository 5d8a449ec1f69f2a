/*
 * Turns short scene blocks into sphere objects and checks the resulting fields, or the exact error
 * text when a block is malformed. The fixture wraps an attribute string into a full block, passes
 * it to the reader and returns the shape, holding the text until the next block replaces it.
 * Shapes are registered by name beyond a single read, so the registry is emptied after a test, or
 * earlier where a name is looked up repeatedly. The last tests cover which shaders a shape owns
 * and which it merely points to.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ShapeTesting.h"
#include "shaders/gouraudShader.h"
#include "shaders/namedTextures.h"
#include "shaders/wireframeShader.h"
#include "shapes/sphere.h"

namespace {

using shapetest::errorOf;
using shapetest::readShape;
using shapetest::sceneText;

class ShapeAttributes : public ::testing::Test {
 protected:
  void TearDown() override { deleteAllShapes(); }

  // Reads "sphere s <attributes> end" and returns the sphere.
  shape* read(const std::string& attributes) {
    // A second read in the same test reuses the name s without clearing the registry, so tests
    // check the returned pointer rather than look the name up.
    text = std::make_unique<sceneText>("sphere s " + attributes + " end\n");
    shape* s = readShape(*text);
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that returns a pointer.
    EXPECT_NE(s, nullptr);
    return s;
  }
  // The message of the error that reading the block ends with ("" when none).
  std::string errorReading(const std::string& block) {
    text = std::make_unique<sceneText>(block);
    return errorOf([&] { readShape(*text); });
  }

  std::unique_ptr<sceneText> text;
};

// color must point to at least four floats in the order red, green, blue, alpha.
void expectColor(const float* color, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(color[0], r);
  EXPECT_FLOAT_EQ(color[1], g);
  EXPECT_FLOAT_EQ(color[2], b);
  EXPECT_FLOAT_EQ(color[3], a);
}

TEST_F(ShapeAttributes, DefaultsBeforeAnyAttribute) {
  shape* s = read("");
  // The flags are needed beside the -1 defaults because a scene may itself write "specular -1", so
  // the value alone cannot show whether the attribute was given.
  EXPECT_FALSE(s->ambientGiven || s->diffuseGiven || s->specularColorGiven || s->shininessGiven);
  EXPECT_FLOAT_EQ(s->ambient[0], -1);
  EXPECT_FLOAT_EQ(s->diffuse[0], -1);
  EXPECT_FLOAT_EQ(s->specularColor[0], -1);
  EXPECT_FLOAT_EQ(s->shininess, -1);
  EXPECT_FALSE(s->alphaTestOn);
  EXPECT_FALSE(s->transparencyGiven);
  EXPECT_EQ(s->ownShader, nullptr);
  EXPECT_TRUE(s->ownedByRegistry);
  EXPECT_FLOAT_EQ(s->scale[0], 1);
}

TEST_F(ShapeAttributes, ColorSetsAmbientAndDiffuseWithOptionalAlpha) {
  // Three numbers leave alpha at 1, while a fourth number, when present, becomes alpha.
  shape* s = read("color 1 0 0");
  expectColor(s->ambient, 1, 0, 0, 1);
  expectColor(s->diffuse, 1, 0, 0, 1);
  EXPECT_TRUE(s->ambientGiven && s->diffuseGiven);

  s = read("colour 1 0 0 0.5");
  expectColor(s->ambient, 1, 0, 0, 0.5f);
  expectColor(s->diffuse, 1, 0, 0, 0.5f);
}

TEST_F(ShapeAttributes, ColoursOfTheirOwn) {
  // The optional alpha is taken only if a number follows: after "ambient 0.1 0.2 0.3" comes a
  // word, so alpha is 1, whereas diffuse has a fourth number, 0.7.
  shape* s = read("ambient 0.1 0.2 0.3 diffuse 0.4 0.5 0.6 0.7 speccolor 0.8 0.9 1");
  expectColor(s->ambient, 0.1f, 0.2f, 0.3f, 1);
  expectColor(s->diffuse, 0.4f, 0.5f, 0.6f, 0.7f);
  expectColor(s->specularColor, 0.8f, 0.9f, 1, 1);
  EXPECT_TRUE(s->specularColorGiven);
  EXPECT_FALSE(s->shininessGiven);

  // Here specularcolor fills the colour and specular sets only the shininess, although one word
  // begins with the other.
  s = read("specularcolor 0.5 0.5 0.5 specular 20");
  expectColor(s->specularColor, 0.5f, 0.5f, 0.5f, 1);
  EXPECT_FLOAT_EQ(s->shininess, 20);
  EXPECT_TRUE(s->shininessGiven);
}

TEST_F(ShapeAttributes, TransformKeywordsMatchByPrefix) {
  // The word "translation" sets the same attribute as "translate", which the error table below
  // uses.
  shape* s = read("translation 1 2 3 scale 4 5 6 rotate 10 20 30");
  EXPECT_FLOAT_EQ(s->translation[2], 3);
  EXPECT_FLOAT_EQ(s->scale[1], 5);
  EXPECT_FLOAT_EQ(s->rotation[0], 10);
  EXPECT_FLOAT_EQ(s->rotation[2], 30);
}

TEST_F(ShapeAttributes, MatricesAreGivenRowByRow) {
  // Nine numbers fill the upper left 3x3 part, so the 2nd lands at (0, 1), the 4th at (1, 0) and
  // the 9th at (2, 2). The fourth row and column stay as in the identity.
  shape* s = read("matrix 1 2 3 4 5 6 7 8 9");
  EXPECT_FLOAT_EQ(s->userMatrix(0, 1), 2);
  EXPECT_FLOAT_EQ(s->userMatrix(1, 0), 4);
  EXPECT_FLOAT_EQ(s->userMatrix(2, 2), 9);
  EXPECT_FLOAT_EQ(s->userMatrix(3, 3), 1);
  EXPECT_FLOAT_EQ(s->userMatrix(0, 3), 0);

  s = read("homog 1 0 0 7  0 1 0 8  0 0 1 9  0 0 0 1");
  EXPECT_FLOAT_EQ(s->userMatrix(0, 3), 7);  // the translation: 4th, 8th and 12th numbers
  EXPECT_FLOAT_EQ(s->userMatrix(1, 3), 8);
  EXPECT_FLOAT_EQ(s->userMatrix(2, 3), 9);
  // Storage is column by column, as OpenGL expects: row 0, column 3 is element 3 * 4 + 0 = 12.
  EXPECT_FLOAT_EQ(s->userMatrix.data()[12], 7);
}

TEST_F(ShapeAttributes, AlphaTestWords) {
  const std::pair<const char*, GLenum> cases[] = {
      {"never", GL_NEVER}, {"less", GL_LESS},         {"<", GL_LESS},      {"equal", GL_EQUAL},
      {"==", GL_EQUAL},    {"lequal", GL_LEQUAL},     {"<=", GL_LEQUAL},   {"greater", GL_GREATER},
      {">", GL_GREATER},   {"notequal", GL_NOTEQUAL}, {"!=", GL_NOTEQUAL}, {"gequal", GL_GEQUAL},
      {">=", GL_GEQUAL},   {"always", GL_ALWAYS},
  };
  for (const auto& [word, function] : cases) {
    shape* s = read(std::string("alphatest ") + word + " 0.5");
    EXPECT_TRUE(s->alphaTestOn) << word;
    EXPECT_EQ(s->alphaFunction, function) << word;
    EXPECT_FLOAT_EQ(s->alphaReference, 0.5f) << word;
  }
}

TEST_F(ShapeAttributes, TransparencyWords) {
  shape* s = read("transparency on");
  EXPECT_TRUE(s->transparencyGiven);
  EXPECT_TRUE(s->transparencyOn);
  // "off" still counts as given, which keeps it distinct from a block that says nothing about
  // transparency.
  s = read("transparency off");
  EXPECT_TRUE(s->transparencyGiven);
  EXPECT_FALSE(s->transparencyOn);
}

TEST_F(ShapeAttributes, ErrorsNameWhatIsMissing) {
  // Several rows stop one number short: 2 of 3 for color, 8 of 9 for mat, 15 of 16 for homog. In
  // the "colors" row the word passes as color, and the error falls on radius because that word is
  // not accepted after a common attribute. "specularity", by contrast, is not taken for specular.
  const std::pair<const char*, const char*> cases[] = {
      {"sphere s color 1 0 end", "Incomplete Color Data"},
      {"sphere s translate 1 2 end", "Incomplete Translation Data"},
      {"sphere s scale 1 end", "Incomplete Scale Data"},
      {"sphere s rotate end", "Incomplete Rotation Data"},
      {"sphere s mat 1 2 3 4 5 6 7 8 end", "Incomplete Matrix Information"},
      {"sphere s homog 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 end", "Incomplete Homogeneous Matrix Information"},
      {"sphere s speccolor 1 1 end", "Incomplete Specular Information"},
      {"sphere s specularcolor end", "Incomplete Specular Information"},
      {"sphere s specular end", "Incomplete specular information"},
      {"sphere s ambient 1 end", "Incomplete ambient information"},
      {"sphere s diffuse 1 1 end", "Incomplete diffuse information"},
      {"sphere s alphatest sometimes 0.5 end", "Unrecognized alpha test function: sometimes"},
      {"sphere s alphatest >= end", "alpha test function must be followed by a test value"},
      {"sphere s transparency yes end", "Transparency must be followed by either 'on' or 'off'"},
      {"sphere s shader marble end", "Unknown shader: marble"},
      {"sphere s color 1 0 0", "Object s does not end with 'end': "},
      {"sphere s colors 1 0 0 radius 2 end", "Object s does not end with 'end': radius"},
      {"sphere s specularity 20 end", "Object s does not end with 'end': specularity"},
  };
  for (const auto& [block, message] : cases) EXPECT_EQ(errorReading(block), message) << block;
}

TEST_F(ShapeAttributes, TheCaretOfAMissingEndPointsAtTheWord) {
  text = std::make_unique<sceneText>("sphere s\n  color 1 0 0 radius 2 end\n");
  std::string output;
  errorOf([&] { readShape(*text); }, &output);
  // The block indents by 4; "radius" starts 14 columns into its line.
  EXPECT_THAT(output, ::testing::HasSubstr("    Line: \t1\n      color 1 0 0 radius 2 end\n" +
                                           std::string(4 + 14, ' ') + "^\n"));
}

TEST_F(ShapeAttributes, NameFormsAfterTheTypeWord) {
  // The type word may be repeated or followed by "define" before the name, and upper case is
  // folded, so "Ball" is stored as "ball".
  for (const char* block : {"sphere ball end", "sphere sphere ball end", "sphere define ball end", "SPHERE Ball END"}) {
    text = std::make_unique<sceneText>(block);
    shape* s = readShape(*text);
    ASSERT_NE(s, nullptr) << block;
    EXPECT_STREQ(s->objectName, "ball") << block;
    EXPECT_EQ(findShape("ball"), s) << block;
    // The forms share one name, so the shape is removed before the next form, or the lookup could
    // find an older one.
    deleteAllShapes();
  }
}

TEST_F(ShapeAttributes, ABlockNamedAfterItsTypeIsFound) {
  // The block is built by hand because the fixture's read fixes the name to s. After "define" the
  // word "sphere" is the name, not a repeated type.
  shape* s = [&] {
    text = std::make_unique<sceneText>("sphere define sphere end");
    return readShape(*text);
  }();
  EXPECT_EQ(findShape("sphere"), s);
}

TEST_F(ShapeAttributes, ReadingAgainResetsTransformAndMaterialButKeepsTheShader) {
  shape* s = read("color 1 0 0 scale 2 2 2 shader wireframe");
  shader* own = s->ownShader;
  sceneText again("sphere s2 end");
  s->read(again.reader);
  EXPECT_FALSE(s->diffuseGiven);
  EXPECT_FLOAT_EQ(s->scale[0], 1);
  // Comparing pointers shows that the same shader object survived, not just one of the same kind.
  EXPECT_EQ(s->ownShader, own);
  EXPECT_EQ(findShape("s2"), s);
}

TEST_F(ShapeAttributes, ShaderAttributeGivesTheShaderItsOwnerAndScene) {
  shape* s = read("shading wireframe");
  ASSERT_NE(dynamic_cast<wireframeShader*>(s->ownShader), nullptr);
  EXPECT_EQ(s->ownShader->getOwner(), s);
  EXPECT_EQ(s->ownedShaders.size(), 1u);
  // The word after a shader without a block belongs to the shape block again.
  s = read("shader gouraud color 0 1 0");
  ASSERT_NE(dynamic_cast<gouraudShader*>(s->ownShader), nullptr);
  EXPECT_TRUE(s->diffuseGiven);
}

TEST_F(ShapeAttributes, ANamedTextureIsSharedNotOwned) {
  wireframeShader shared;
  registerNamedTexture(&shared, "stripes");
  // The last one begins with a word longer than any look-ahead the reader offers.
  const std::string forms[] = {"shader namedtexture stripes", "shader shading namedtexture stripes",
                               "shader shading" + std::string(1100, 'x') + " namedtexture stripes"};
  for (const std::string& form : forms) {
    shape* s = read(form);
    // The form is cut to 40 characters because the longest one has more than 1100.
    EXPECT_EQ(s->ownShader, &shared) << form.substr(0, 40);
    EXPECT_TRUE(s->ownedShaders.empty()) << form.substr(0, 40);
    // The shared shader's owner is the shape that referred to it last, even though that shape does
    // not own it.
    EXPECT_EQ(shared.getOwner(), s);
  }
  // This cannot wait for TearDown: shared is a local that is destroyed when the test body returns,
  // and the shapes still point to it.
  deleteAllShapes();  // must not free the shared shader
  unregisterNamedTexture(&shared);
}

}  // namespace
