// Multitexture and GLSL shaders drawing a square over the whole of a small off-screen
// picture: textures on their units with coordinates on each, the lighting flag and its
// undoing, programs built from files with their uniforms (read back from OpenGL, and
// through a fragment program that writes a uniform as the colour), and what compile and
// link failures print. Run under scripts/with-display.sh.
#include "shaders/glslShader.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "imagefile/image.h"
#include "language/tokenReader.h"
#include "shaders/createShader.h"
#include "shaders/glslFailures.h"
#include "shaders/multiTexture.h"
#include "shaders/namedTextures.h"
#include "shaders/textureShader.h"
#include "support/ErrorCapture.h"
#include "support/GLContextFixture.h"
#include "support/TestSupport.h"

namespace {

constexpr int side = 32;
using rgba = std::array<int, 4>;

const std::string dashes(67, '-');

// A square over the whole picture, (s, t) from (0, 0) at the bottom left to (1, 1).
struct square {
  vertexRecord records[4] = {};
  int indices[6] = {0, 1, 2, 0, 2, 3};
  square() {
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
      records[i].position = vector4{corners[i][0], corners[i][1], 0, 1};
      records[i].normal = vector4{0, 0, 1, 0};
      records[i].texCoord = vector4{(corners[i][0] + 1) / 2, (corners[i][1] + 1) / 2, 0, 1};
    }
  }
  void drawWith(shader& s) { s.drawTriangles(4, 2, records, 0, indices, 0, nullptr); }
};

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    namedTextures::clear();
    glViewport(0, 0, side, side);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    dir.write("pass.vert", "#version 120\nvoid main() { gl_Position = gl_Vertex; }\n");
    dir.write("colour.frag",
              "#version 120\nuniform vec2 offset;\nvoid main() { gl_FragColor = vec4(offset, 0.0, 1.0); }\n");
  }
  void TearDown() override {
    glUseProgram(0);
    namedTextures::clear();
    std::filesystem::current_path(previous);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // A shader of type T for a card of four units, reading the block (after its type word).
  template <class T>
  std::unique_ptr<T> read(const std::string& block) {
    std::string path = dir.write("block.vsc", block);
    tokenReader reader;
    EXPECT_TRUE(reader.open(path.c_str()));
    auto made = std::make_unique<T>(4);
    EXPECT_EQ(testsupport::errorOf([&] { made->readParameters(reader); }), "") << block;
    return made;
  }

  // A 16 x 16 picture, so that filtering changes nothing away from its halves' borders.
  static void writeImage(const std::string& name, std::uint32_t (*colour)(int x, int y)) {
    image picture(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) picture.setPixel(x, y, colour(x, y));
    ASSERT_EQ(picture.write(name.c_str()), 1) << name;
  }

  static rgba pixel(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }

  static void expectNear(const rgba& got, const rgba& wanted, int tolerance = 2) {
    SCOPED_TRACE(std::to_string(got[0]) + " " + std::to_string(got[1]) + " " + std::to_string(got[2]));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], wanted[i], tolerance) << "channel " << i;
  }

  static std::array<float, 4> uniform(GLuint program, const char* name) {
    std::array<float, 4> values = {-1, -1, -1, -1};
    GLint at = glGetUniformLocation(program, name);
    EXPECT_GE(at, 0) << name;
    if (at >= 0) glGetUniformfv(program, at, values.data());
    return values;
  }

  testsupport::TempDir dir;
  std::filesystem::path previous;
  square quad;
};

using MultiTextureDrawing = testsupport::GLContextFixture<Fixture, side>;

TEST_F(MultiTextureDrawing, TwoTexturesOnUnitsZeroAndOneBothGetTheCoordinates) {
  // Unit 0 is white on the left and red on the right, unit 1 white at the bottom and cyan
  // at the top: modulated together each quarter of the square shows what both units
  // looked up there.
  writeImage("across.bmp", [](int x, int) -> std::uint32_t { return x < 8 ? 0xFFFFFFFF : 0xFFFF0000; });
  writeImage("upward.bmp", [](int, int y) -> std::uint32_t { return y < 8 ? 0xFFFFFFFF : 0xFF00FFFF; });
  auto m = read<multiTexture>("2 texture texture across.bmp end texture texture upward.bmp end disablelight end");
  ASSERT_EQ(m->textureCount, 2);
  testsupport::captureStdout([&] { m->begin(); });
  for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
    glActiveTexture(unit);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << unit - GL_TEXTURE0;
  }
  glActiveTexture(GL_TEXTURE0);
  quad.drawWith(*m);
  m->end();
  expectNear(pixel(4, 4), {255, 255, 255, 255});
  expectNear(pixel(28, 4), {255, 0, 0, 255});
  expectNear(pixel(4, 28), {0, 255, 255, 255});
  expectNear(pixel(28, 28), {0, 0, 0, 255});

  // Nothing is left behind: unit 0 selected, no client arrays, no textures enabled.
  GLint active = 0, clientActive = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientActive);
  EXPECT_EQ(active, GL_TEXTURE0);
  EXPECT_EQ(clientActive, GL_TEXTURE0);
  for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
    glActiveTexture(unit);
    glClientActiveTexture(unit);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  }
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

TEST_F(MultiTextureDrawing, DisableLightHoldsUntilThePopOfEnd) {
  struct row {
    const char* block;
    bool before, during;
  } rows[] = {
      {"1 texture end disablelight end", true, false},
      {"1 texture end disablelight end", false, false},
      {"1 texture end end", false, true},  // the texture shader lights its shape
      {"1 texture end disableambient disablediffuse disablespecular end", true, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.block);
    auto m = read<multiTexture>(r.block);
    if (r.before)
      glEnable(GL_LIGHTING);
    else
      glDisable(GL_LIGHTING);
    m->begin();
    EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, r.during);
    m->end();
    EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, r.before);
  }
}

TEST_F(MultiTextureDrawing, BegunAgainAfterAChildShapeItStillPopsWhatItPushed) {
  auto m = read<multiTexture>("1 texture end disablelight end");
  GLint depthBefore = 0, depthAfter = 0;
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depthBefore);
  glEnable(GL_LIGHTING);
  m->begin();
  m->begin();  // what a shape does after a child with a shader of its own
  m->end();
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depthAfter);
  EXPECT_EQ(depthAfter, depthBefore);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(MultiTextureDrawing, ASharedTextureIsOnItsUnitHereOnlyWhileDrawnHere) {
  std::unique_ptr<shader> named;
  {
    std::string path = dir.write("named.vsc", "texture name shared end");
    tokenReader reader;
    ASSERT_TRUE(reader.open(path.c_str()));
    named.reset(createShader(reader));
  }
  auto* shared = dynamic_cast<textureShader*>(named.get());
  ASSERT_NE(shared, nullptr);
  auto m = read<multiTexture>("2 texture end namedtexture shared end");
  shared->unit = 0;  // as a shape of its own uses it
  testsupport::captureStdout([&] {
    m->begin();
    EXPECT_EQ(shared->unit, 1);
    m->begin();  // again, after a child shape
    EXPECT_EQ(shared->unit, 1);
    m->end();
  });
  EXPECT_EQ(shared->unit, 0);
}

using GlslDrawing = testsupport::GLContextFixture<Fixture, side>;

TEST_F(GlslDrawing, ATwoValueUniformReachesTheProgramOnEveryBeginAndDraw) {
  auto g = read<glslShader>("0 vertexshader pass.vert fragmentshader colour.frag uniform offset 0.25 0.75 end");
  g->begin();
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  ASSERT_NE(g->program, 0u);
  EXPECT_EQ(static_cast<GLuint>(current), g->program);
  // Spoilt between begin and the drawing: drawTriangles sets it again.
  const GLint at = glGetUniformLocation(g->program, "offset");
  glUniform2f(at, 0, 0);
  quad.drawWith(*g);
  expectNear(pixel(16, 16), {64, 191, 0, 255});
  g->end();
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);

  // Spoilt between two frames: begin sets it again, on the same program.
  const GLuint built = g->program;
  glUseProgram(built);
  glUniform2f(at, 0, 0);
  glUseProgram(0);
  g->begin();
  EXPECT_EQ(g->program, built);
  auto offset = uniform(g->program, "offset");
  EXPECT_EQ(offset[0], 0.25f);
  EXPECT_EQ(offset[1], 0.75f);
  g->end();
}

// GLSL names are case-sensitive: a uniform named with capitals is set as written, and a
// name in other capitals (as scene files used to give every name: lower-cased) still finds
// the one uniform that answers to it.
TEST_F(GlslDrawing, UniformNamesKeepTheirCapitals) {
  dir.write("mixed.frag",
            "#version 120\nuniform vec2 tintRG;\nvoid main() { gl_FragColor = vec4(tintRG, 0.0, 1.0); }\n");
  for (const char* given : {"tintRG", "tintrg", "TINTRG"}) {
    SCOPED_TRACE(given);
    auto g = read<glslShader>(std::string("0 vertexshader pass.vert fragmentshader mixed.frag uniform ") + given +
                              " 0.25 0.75 end");
    EXPECT_STREQ(g->uniformNames[0], given);
    EXPECT_EQ(testsupport::captureStdout([&] { g->begin(); }), "");
    auto tint = uniform(g->program, "tintRG");
    EXPECT_EQ(tint[0], 0.25f);
    EXPECT_EQ(tint[1], 0.75f);
    g->end();
  }
}

TEST_F(GlslDrawing, OneThreeAndFourValuesTheSamplersAndTimeArrive) {
  dir.write("all.frag",
            "#version 120\n"
            "uniform float one; uniform vec3 three; uniform vec4 four; uniform float time;\n"
            "uniform sampler2D texture0; uniform sampler2D texture1; uniform sampler3D texture2;\n"
            "uniform samplerCube texture3;\n"
            "void main() {\n"
            "  vec4 looked = texture2D(texture0, vec2(0.5)) + texture2D(texture1, vec2(0.5))\n"
            "              + texture3D(texture2, vec3(0.5)) + textureCube(texture3, vec3(1.0));\n"
            "  gl_FragColor = vec4(one, three.x + three.y + three.z, four.x + four.y + four.z + four.w, time)\n"
            "               + 0.001 * looked;\n"
            "}\n");
  auto g = read<glslShader>(
      "0 vertexshader pass.vert fragmentshader all.frag\n"
      "uniform one 0.5 uniform three 0.1 0.2 0.3 uniform four 0.4 0.3 0.2 0.1 end");
  g->setTime(0.25f);
  std::string printed = testsupport::captureStdout([&] { g->begin(); });
  EXPECT_EQ(printed, "");
  ASSERT_TRUE(g->linked());
  EXPECT_EQ(uniform(g->program, "one")[0], 0.5f);
  auto three = uniform(g->program, "three");
  EXPECT_EQ((std::array<float, 3>{three[0], three[1], three[2]}), (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(uniform(g->program, "four"), (std::array<float, 4>{0.4f, 0.3f, 0.2f, 0.1f}));
  EXPECT_EQ(uniform(g->program, "time")[0], 0.25f);
  for (int k = 0; k < 4; ++k) {
    std::string name = "texture" + std::to_string(k);
    GLint unit = -1;
    glGetUniformiv(g->program, glGetUniformLocation(g->program, name.c_str()), &unit);
    EXPECT_EQ(unit, k) << name;
  }
  // The time of a later setTime reaches the program with the next drawing.
  g->setTime(1.5f);
  glUseProgram(0);
  glUseProgram(g->program);
  quad.drawWith(*g);
  EXPECT_EQ(uniform(g->program, "time")[0], 1.5f);
  g->end();
}

TEST_F(GlslDrawing, AProgramFromTheFragmentShaderAlone) {
  auto g = read<glslShader>("0 fragmentshader colour.frag uniform offset 1 0.5 end");
  std::string printed = testsupport::captureStdout([&] { g->begin(); });
  EXPECT_EQ(printed, "");
  EXPECT_EQ(g->vertexShader, 0u);
  EXPECT_NE(g->fragmentShader, 0u);
  EXPECT_TRUE(g->linked());
  quad.drawWith(*g);  // the fixed-function stage places the vertices
  g->end();
  expectNear(pixel(16, 16), {255, 128, 0, 255});
}

TEST_F(GlslDrawing, FailuresPrintTheirLogsAfterTheFileNamesAndDrawingGoesOn) {
  dir.write("bad.frag", "#version 120\nvoid main() { gl_FragColor = vec4(1.0) }\n");
  dir.write("unwritten.frag", "#version 120\nvarying vec3 v;\nvoid main() { gl_FragColor = vec4(v, 1.0); }\n");
  // The square in the current colour, drawn without a program.
  const rgba fixedFunction = {51, 102, 153, 255};
  struct row {
    const char* block;
    bool linked;
    rgba colour;              // in the middle of the square
    std::string printedPart;  // a part of what building printed
    std::string notPrinted;
  } rows[] = {
      {"0 vertexshader missing.vert fragmentshader colour.frag uniform offset 1 1 end",
       true,
       {255, 255, 0, 255},
       "Unable to open shader file missing.vert\n",
       "did not"},
      {"0 vertexshader pass.vert fragmentshader bad.frag end", false, fixedFunction,
       "Shader file bad.frag did not compile as the fragment shader:\n" + dashes + "\n", "Unable"},
      // Not handed to the linker with a shader that did not compile.
      {"0 vertexshader pass.vert fragmentshader bad.frag end", false, fixedFunction,
       "The program of pass.vert and bad.frag is not linked: its fragment shader did not compile\n", "did not link"},
      {"0 vertexshader pass.vert fragmentshader unwritten.frag end", false, fixedFunction,
       "The program of pass.vert and unwritten.frag did not link:\n" + dashes + "\n", "did not compile"},
      // A program without any shader links, and leaves the drawing to the fixed-function stage.
      {"0 fragmentshader nothere.frag end", true, fixedFunction, "Unable to open shader file nothere.frag\n",
       "did not compile"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.block);
    auto g = read<glslShader>(r.block);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0.2f, 0.4f, 0.6f);
    std::string printed = testsupport::captureStdout([&] {
      g->begin();
      quad.drawWith(*g);
      g->end();
    });
    EXPECT_EQ(g->linked(), r.linked);
    std::size_t at = printed.find(r.printedPart);
    EXPECT_NE(at, std::string::npos) << printed;
    EXPECT_EQ(printed.find(r.notPrinted), std::string::npos) << printed;
    if (r.printedPart.find(dashes) != std::string::npos && at != std::string::npos) {
      // The log, then the closing dashed line and an empty line.
      std::size_t closing = printed.find("\n" + dashes + "\n\n", at + r.printedPart.size());
      EXPECT_NE(closing, std::string::npos) << printed;
      EXPECT_GT(closing, at + r.printedPart.size()) << "the log is not empty";
    }
    expectNear(pixel(16, 16), r.colour);
    // Built once: the next frame prints nothing.
    EXPECT_EQ(testsupport::captureStdout([&] {
                g->begin();
                g->end();
              }),
              "");
  }
}

TEST_F(GlslDrawing, AUniformOfAnotherTypeIsNotSent) {
  auto g = read<glslShader>("0 vertexshader pass.vert fragmentshader colour.frag uniform offset 1 2 3 end");
  std::string printed = testsupport::captureStdout([&] {
    g->begin();
    quad.drawWith(*g);
    g->end();
  });
  EXPECT_EQ(printed, "Uniform offset not set: it is given 3 numbers but is not a vec3 in the program\n");
  // TearDown: OpenGL reported no error.
}

TEST_F(GlslDrawing, ShaderFilesAreFoundInTheFolderOfTheSceneFile) {
  auto g = read<glslShader>("0 vertexshader pass.vert fragmentshader colour.frag uniform offset 0 1 end");
  testsupport::TempDir elsewhere;
  std::filesystem::current_path(elsewhere.path());
  std::string printed = testsupport::captureStdout([&] { g->begin(); });
  g->end();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(printed, "");
  EXPECT_TRUE(g->linked());
}

TEST_F(GlslDrawing, TexturesOfAProgramAreOnTheirUnits) {
  writeImage("red.bmp", [](int, int) -> std::uint32_t { return 0xFFFF0000; });
  writeImage("blue.bmp", [](int, int) -> std::uint32_t { return 0xFF0000FF; });
  dir.write("sum.frag",
            "#version 120\nuniform sampler2D texture0; uniform sampler2D texture1;\n"
            "void main() { gl_FragColor = texture2D(texture0, gl_TexCoord[0].st) * 0.5\n"
            "                          + texture2D(texture1, gl_TexCoord[1].st) * 0.5; }\n");
  dir.write("coords.vert",
            "#version 120\nvoid main() { gl_Position = gl_Vertex;\n"
            "  gl_TexCoord[0] = gl_MultiTexCoord0; gl_TexCoord[1] = gl_MultiTexCoord1; }\n");
  auto g = read<glslShader>(
      "2 texture texture red.bmp end texture texture blue.bmp end vertexshader coords.vert fragmentshader sum.frag "
      "end");
  testsupport::captureStdout([&] {
    g->begin();
    quad.drawWith(*g);
    g->end();
  });
  expectNear(pixel(16, 16), {128, 0, 128, 255});
}

// A source given for the other stage (a fragment shader as the vertex shader, a vertex
// shader alone as the fragment shader, the two swapped) fails to compile, also after
// the same files made a program in their right stages (a driver that remembers
// compiled sources by their text alone then took the source as compiled, and crashed
// linking it), and the program is not linked. The console and the failure noted for
// the window name the file and the stage.
TEST_F(GlslDrawing, AShaderForTheWrongStageIsNotLinkedAndNamesItsFileAndStage) {
  // The square in the current colour, drawn without a program.
  const rgba fixedFunction = {51, 102, 153, 255};
  struct row {
    const char* block;
    std::vector<std::string> printedParts;  // in this order
    std::vector<std::string> notedParts;    // in the failure noted, in this order
  } rows[] = {
      {"0 vertexshader colour.frag end",
       {"Shader file colour.frag did not compile as the vertex shader:\n" + dashes + "\n",
        dashes + "\n\nIt compiles as a fragment shader: is it given for the wrong one?\n",
        "The program of colour.frag is not linked: its vertex shader did not compile\n"},
       {"Error in colour.frag:\nShader file colour.frag did not compile as the vertex shader\n0:", "error",
        "\nIt compiles as a fragment shader: is it given for the wrong one?"}},
      {"0 fragmentshader pass.vert end",
       {"Shader file pass.vert did not compile as the fragment shader:\n",
        "It compiles as a vertex shader: is it given for the wrong one?\n",
        "The program of pass.vert is not linked: its fragment shader did not compile\n"},
       {"Error in pass.vert:\nShader file pass.vert did not compile as the fragment shader\n0:", "error",
        "\nIt compiles as a vertex shader: is it given for the wrong one?"}},
      {"0 vertexshader colour.frag fragmentshader pass.vert end",
       {"Shader file colour.frag did not compile as the vertex shader:\n",
        "Shader file pass.vert did not compile as the fragment shader:\n",
        "The program of colour.frag and pass.vert is not linked: its vertex and fragment shaders did not compile\n"},
       {"Error in colour.frag:\nShader file colour.frag did not compile as the vertex shader\n",
        "\n\nError in pass.vert:\nShader file pass.vert did not compile as the fragment shader\n"}},
  };
  glslFailures::take();
  for (const row& r : rows) {
    SCOPED_TRACE(r.block);
    auto right = read<glslShader>("0 vertexshader pass.vert fragmentshader colour.frag uniform offset 0 1 end");
    testsupport::captureStdout([&] {
      right->begin();
      right->end();
    });
    ASSERT_TRUE(right->linked());
    const int before = glslFailures::count();
    auto g = read<glslShader>(r.block);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0.2f, 0.4f, 0.6f);
    std::string printed = testsupport::captureStdout([&] {
      g->begin();
      quad.drawWith(*g);
      g->end();
    });
    EXPECT_FALSE(g->linked());
    EXPECT_EQ(g->program, 0u) << "a program was made and linked";
    std::size_t at = 0;
    for (const std::string& part : r.printedParts) {
      at = printed.find(part, at);
      EXPECT_NE(at, std::string::npos) << part << "\n---\n" << printed;
      if (at == std::string::npos) break;
    }
    EXPECT_EQ(printed.find("did not link"), std::string::npos) << printed;
    expectNear(pixel(16, 16), fixedFunction);
    // One program, one failure.
    EXPECT_EQ(glslFailures::count(), before + 1);
    std::string noted = glslFailures::take();
    at = 0;
    for (const std::string& part : r.notedParts) {
      at = noted.find(part, at);
      EXPECT_NE(at, std::string::npos) << part << "\n---\n" << noted;
      if (at == std::string::npos) break;
    }
    // Built once: the next frame neither prints nor notes anything.
    EXPECT_EQ(testsupport::captureStdout([&] {
                g->begin();
                g->end();
              }),
              "");
    EXPECT_EQ(glslFailures::count(), before + 1);
  }
}

TEST_F(GlslDrawing, ProgramsThatBuildNoteNoFailureAndALinkFailureIsNotedWithTheDriversLine) {
  glslFailures::take();
  const int before = glslFailures::count();
  auto good = read<glslShader>("0 vertexshader pass.vert fragmentshader colour.frag uniform offset 0 1 end");
  testsupport::captureStdout([&] {
    good->begin();
    good->end();
  });
  EXPECT_TRUE(good->linked());
  EXPECT_EQ(glslFailures::count(), before);
  EXPECT_EQ(glslFailures::take(), "");

  dir.write("unwritten.frag", "#version 120\nvarying vec3 v;\nvoid main() { gl_FragColor = vec4(v, 1.0); }\n");
  auto unlinked = read<glslShader>("0 vertexshader pass.vert fragmentshader unwritten.frag end");
  std::string printed = testsupport::captureStdout([&] {
    unlinked->begin();
    unlinked->end();
  });
  EXPECT_FALSE(unlinked->linked());
  EXPECT_EQ(glslFailures::count(), before + 1);
  const std::string heading =
      "Error in pass.vert and unwritten.frag:\nThe program of pass.vert and unwritten.frag did not link\n";
  std::string noted = glslFailures::take();
  ASSERT_EQ(noted.rfind(heading, 0), 0u) << noted;
  // The driver's line is one of the log's lines.
  std::string line = noted.substr(heading.size());
  EXPECT_FALSE(line.empty());
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  EXPECT_NE(printed.find(line + "\n"), std::string::npos) << line << "\n---\n" << printed;
}

TEST(GlslFailureLines, TheDriversLineIsItsFirstErrorOrElseItsFirstLine) {
  struct row {
    const char* log;
    const char* line;
  } rows[] = {
      {"", ""},
      {"\n  \n", ""},
      {"0:1(1): warning: unused\n0:2(5): error: `x' undeclared\n0:3(1): error: later\n",
       "0:2(5): error: `x' undeclared"},
      {"ERROR: 0:4: 'gl_FragColor' : undeclared identifier\r\n", "ERROR: 0:4: 'gl_FragColor' : undeclared identifier"},
      {"\nwarning: only this\n", "warning: only this"},
  };
  for (const row& r : rows) EXPECT_EQ(glslFailures::driverLine(r.log), r.line) << r.log;
}

// The animation time reaches a float "time" after the block's own uniforms: a block's
// "uniform time" does not freeze the animation.
TEST_F(GlslDrawing, TheAnimationTimeWinsOverTheBlocksUniformTime) {
  dir.write("time.frag",
            "#version 120\nuniform float time;\nvoid main() { gl_FragColor = vec4(time, 0.0, 0.0, 1.0); }\n");
  std::string printed;
  auto g = [&] {
    std::string path = dir.write("timed.vsc", "0 vertexshader pass.vert fragmentshader time.frag uniform time 0 end");
    tokenReader reader;
    EXPECT_TRUE(reader.open(path.c_str()));
    auto made = std::make_unique<glslShader>(4);
    EXPECT_EQ(testsupport::errorOf([&] { made->readParameters(reader); }, &printed), "");
    return made;
  }();
  EXPECT_NE(printed.find("Warning:\tUniform time is set to the animation time"), std::string::npos) << printed;
  int reds[2] = {};
  const float times[2] = {0.25f, 0.75f};
  for (int i = 0; i < 2; ++i) {
    g->setTime(times[i]);
    glClear(GL_COLOR_BUFFER_BIT);
    g->begin();
    EXPECT_EQ(uniform(g->program, "time")[0], times[i]);
    quad.drawWith(*g);
    g->end();
    reds[i] = pixel(16, 16)[0];
  }
  EXPECT_NEAR(reds[0], 64, 2);
  EXPECT_NEAR(reds[1], 191, 2);
}

}  // namespace
