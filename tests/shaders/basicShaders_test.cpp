// The five basic shaders drawing into a real (off-screen) GL context. Run under
// scripts/with-display.sh.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/HeadlessGLContext.h"
#include "shaders/constantShader.h"
#include "shaders/facetedShader.h"
#include "shaders/gouraudShader.h"
#include "shaders/hiddenlineShader.h"
#include "shaders/recordArrays.h"
#include "shaders/wireframeShader.h"

namespace {

constexpr int size = 32;
using rgba = std::array<int, 4>;

// The centre of pixel p along an axis, in normalized device coordinates.
float ndc(float p) { return (p + 0.5f) / (size / 2.0f) - 1.0f; }

vertexRecord record(float x, float y, float z, vector4 normal) {
  vertexRecord r{};
  r.position = vector4(x, y, z, 1);
  r.normal = normal;
  // Traps for a wrong stride or offset: a normal read from here points away from the light.
  r.texCoord = vector4(0, 0, -1, 0);
  r.dpdu = vector4(0, 0, -1, 0);
  r.dpdv = vector4(0, 0, -1, 0);
  return r;
}

const vector4 towardViewer(0, 0, 1);
const vector4 sideways(1, 0, 0);

// A square from the centre of pixel 8 to the centre of pixel 24 on both axes, stored
// as two triangles sharing the diagonal from (8, 8) to (24, 24).
struct square {
  std::vector<vertexRecord> records;
  std::vector<int> indices{0, 1, 2, 0, 2, 3};
  std::vector<vector4> faceNormals{towardViewer, towardViewer};
  explicit square(float z) {
    float lo = ndc(8), hi = ndc(24);
    records = {record(lo, lo, z, towardViewer), record(hi, lo, z, towardViewer), record(hi, hi, z, towardViewer),
               record(lo, hi, z, towardViewer)};
  }
  void draw(shader& s) const { s.drawTriangles(4, 2, records.data(), 0, indices.data(), 0, faceNormals.data()); }
};

class BasicShaders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.create(size, size)) << "needs an X display with GLX (run under scripts/with-display.sh)";
    glViewport(0, 0, size, size);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

  static rgba pixel(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }
  static void expectNear(rgba actual, rgba expected, int tolerance = 2) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
  }
  static int grey(const rgba& p) { return p[0]; }

  platform::HeadlessGLContext context;
};

bool enabled(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

GLint integer(GLenum name) {
  GLint value = -1;
  glGetIntegerv(name, &value);
  return value;
}

TEST_F(BasicShaders, BeginSetsLightingShadingAndStencil) {
  struct {
    const char* name;
    std::function<std::unique_ptr<shader>()> make;
    bool lighting;
    GLenum shadeModel;  // 0: left as it was
    bool stencilTest;
  } cases[] = {
      {"constant", [] { return std::make_unique<constantShader>(); }, false, 0, false},
      {"faceted", [] { return std::make_unique<facetedShader>(); }, true, GL_FLAT, false},
      {"gouraud", [] { return std::make_unique<gouraudShader>(); }, true, GL_SMOOTH, false},
      {"wireframe", [] { return std::make_unique<wireframeShader>(); }, false, 0, false},
      {"hiddenline", [] { return std::make_unique<hiddenlineShader>(); }, false, 0, true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::unique_ptr<shader> s = test.make();
    if (test.lighting)
      glDisable(GL_LIGHTING);
    else
      glEnable(GL_LIGHTING);
    GLenum otherModel = test.shadeModel == GL_FLAT ? GL_SMOOTH : GL_FLAT;
    glShadeModel(otherModel);
    glDisable(GL_STENCIL_TEST);

    s->begin();
    EXPECT_EQ(enabled(GL_LIGHTING), test.lighting);
    EXPECT_EQ(integer(GL_SHADE_MODEL), static_cast<GLint>(test.shadeModel ? test.shadeModel : otherModel));
    EXPECT_EQ(enabled(GL_STENCIL_TEST), test.stencilTest);
    s->end();
    EXPECT_FALSE(enabled(GL_STENCIL_TEST));
  }
}

TEST_F(BasicShaders, HiddenlineBeginSetsUpTheStencilAndSavesTheColour) {
  glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
  hiddenlineShader s;
  s.begin();
  EXPECT_EQ(integer(GL_STENCIL_FUNC), GL_ALWAYS);
  EXPECT_EQ(integer(GL_STENCIL_REF), 0);
  EXPECT_EQ(integer(GL_STENCIL_VALUE_MASK) & 0xff, 1);
  EXPECT_EQ(integer(GL_STENCIL_FAIL), GL_INVERT);
  EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_FAIL), GL_INVERT);
  EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_PASS), GL_INVERT);
  EXPECT_FLOAT_EQ(s.lineColor[0], 0.25f);
  EXPECT_FLOAT_EQ(s.lineColor[1], 0.5f);
  EXPECT_FLOAT_EQ(s.lineColor[2], 0.75f);
  EXPECT_FLOAT_EQ(s.lineColor[3], 1.0f);
  s.end();
}

// The stencil settings are not among the attribute groups a shape saves: after end, a
// later drawing that tests the stencil finds OpenGL's defaults and leaves the bits alone.
TEST_F(BasicShaders, HiddenlineEndPutsTheStencilSettingsBack) {
  hiddenlineShader s;
  s.begin();
  square(0).draw(s);
  s.end();
  EXPECT_EQ(integer(GL_STENCIL_FUNC), GL_ALWAYS);
  EXPECT_EQ(integer(GL_STENCIL_REF), 0);
  EXPECT_EQ(integer(GL_STENCIL_VALUE_MASK) & 0xff, 0xff);
  EXPECT_EQ(integer(GL_STENCIL_FAIL), GL_KEEP);
  EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_FAIL), GL_KEEP);
  EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_PASS), GL_KEEP);

  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  glColor3f(1, 1, 1);
  glRectf(-1, -1, 1, 1);
  glDisable(GL_STENCIL_TEST);
  std::vector<unsigned char> stencil(size * size, 0xff);
  glReadPixels(0, 0, size, size, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
  EXPECT_EQ(std::count(stencil.begin(), stencil.end(), 0), size * size) << "stencil bits changed by a later drawing";
  expectNear(pixel(16, 16), {255, 255, 255, 255}, 0);
}

// The triangle covers the lower-left half of the picture; the records are stored out of
// order with an off-screen one among them, so only the indices put it together.
TEST_F(BasicShaders, GouraudDrawTrianglesFromMemoryAndFromBuffers) {
  const std::vector<vertexRecord> records = {record(-1, 1, 0, towardViewer), record(5, 5, 0, sideways),
                                             record(-1, -1, 0, towardViewer), record(1, -1, 0, towardViewer)};
  const int indices[] = {2, 3, 0};
  const vector4 faceNormal = towardViewer;

  struct {
    bool vertexBuffer, indexBuffer;
  } cases[] = {{false, false}, {true, true}, {true, false}, {false, true}};
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::Message() << "vertex buffer " << test.vertexBuffer << ", index buffer " << test.indexBuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint buffers[3] = {};
    glGenBuffers(3, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, records.size() * sizeof(vertexRecord), records.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    // A stray binding left by someone else must not be taken for the arrays in memory.
    const float stray[64] = {};
    glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ARRAY_BUFFER, sizeof stray, stray, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, test.indexBuffer ? 0 : buffers[2]);
    if (!test.indexBuffer) glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof stray, stray, GL_STATIC_DRAW);

    gouraudShader s;
    s.begin();
    glEnable(GL_LIGHT0);
    s.drawTriangles(4, 1, test.vertexBuffer ? nullptr : records.data(), test.vertexBuffer ? buffers[0] : 0,
                    test.indexBuffer ? nullptr : indices, test.indexBuffer ? buffers[1] : 0, &faceNormal);
    s.end();

    // Lit head-on by the default light: 0.2 * 0.2 ambient + 0.8 diffuse.
    expectNear(pixel(4, 4), {214, 214, 214});
    expectNear(pixel(1, 29), {214, 214, 214});
    expectNear(pixel(28, 28), {0, 0, 0}, 0);
    EXPECT_FALSE(enabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(enabled(GL_NORMAL_ARRAY));
    EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(3, buffers);
    glDisable(GL_LIGHT0);
  }
}

// A list longer than a piece, drawn without depth test so that the order decides every
// pixel, gives the picture of one glDrawElements over the whole list; the last, partial
// piece is a big triangle over the middle drawn last of all.
TEST_F(BasicShaders, LongListsDrawnInPiecesGiveThePictureOfOneDraw) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
  const int triangleCount = 2 * recordTrianglesPerPiece + 1;
  std::vector<vertexRecord> records;
  std::vector<int> indices;
  for (int t = 0; t + 1 < triangleCount; ++t) {
    vector4 normal(coordinate(random), coordinate(random), 1, 0);
    normal.normalize();
    const float x = coordinate(random), y = coordinate(random);
    for (int k = 0; k < 3; ++k) {
      indices.push_back(static_cast<int>(records.size()));
      records.push_back(record(x + 0.2f * coordinate(random), y + 0.2f * coordinate(random), 0, normal));
    }
  }
  for (const vertexRecord& r : {record(-0.5f, -0.5f, 0, sideways), record(0.5f, -0.5f, 0, towardViewer),
                                record(0, 0.5f, 0, towardViewer)}) {
    indices.push_back(static_cast<int>(records.size()));
    records.push_back(r);
  }
  ASSERT_EQ(static_cast<int>(indices.size()), 3 * triangleCount);

  auto picture = [] {
    std::vector<unsigned char> pixels(4 * size * size);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  };
  gouraudShader s;
  glEnable(GL_LIGHT0);
  s.begin();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(vertexRecord), &records[0].position);
  glNormalPointer(GL_FLOAT, sizeof(vertexRecord), &records[0].normal);
  glDrawElements(GL_TRIANGLES, 3 * triangleCount, GL_UNSIGNED_INT, indices.data());
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  s.end();
  const std::vector<unsigned char> whole = picture();
  EXPECT_NE(whole, std::vector<unsigned char>(whole.size(), 0));

  for (bool buffers : {false, true}) {
    SCOPED_TRACE(buffers ? "from buffers" : "from memory");
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint ids[2] = {};
    if (buffers) {
      glGenBuffers(2, ids);
      glBindBuffer(GL_ARRAY_BUFFER, ids[0]);
      glBufferData(GL_ARRAY_BUFFER, records.size() * sizeof(vertexRecord), records.data(), GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ids[1]);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(int), indices.data(), GL_STATIC_DRAW);
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    s.begin();
    drawRecordTriangles(triangleCount, buffers ? nullptr : records.data(), ids[0], buffers ? nullptr : indices.data(),
                        ids[1], 0);
    s.end();
    EXPECT_TRUE(picture() == whole);
    if (buffers) glDeleteBuffers(2, ids);
  }
  glDisable(GL_LIGHT0);
}

TEST_F(BasicShaders, GouraudDrawsNothingForNoTriangles) {
  const vertexRecord r = record(-1, -1, 0, towardViewer);
  gouraudShader s;
  s.begin();
  s.drawTriangles(1, 0, &r, 0, nullptr, 0, nullptr);
  s.end();
  expectNear(pixel(4, 4), {0, 0, 0}, 0);
  EXPECT_FALSE(enabled(GL_VERTEX_ARRAY));
}

TEST_F(BasicShaders, GouraudDrawsFromMemoryWhereOpenGLHasNoBufferObjects) {
  auto saved = glBindBuffer;
  glBindBuffer = nullptr;  // as on an OpenGL without buffer objects: shapes then pass ids of 0
  gouraudShader s;
  s.begin();
  glEnable(GL_LIGHT0);
  square(0).draw(s);
  s.end();
  glDisable(GL_LIGHT0);
  glBindBuffer = saved;
  expectNear(pixel(16, 16), {214, 214, 214});
  expectNear(pixel(2, 2), {0, 0, 0}, 0);
  EXPECT_FALSE(enabled(GL_VERTEX_ARRAY));
}

TEST_F(BasicShaders, ConstantIgnoresLightsAndDrawsTheCurrentColour) {
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glColor3f(1.0f, 0.5f, 0.0f);
  constantShader s;
  s.begin();
  square(0).draw(s);
  s.end();
  expectNear(pixel(12, 20), {255, 128, 0}, 1);
  expectNear(pixel(20, 12), {255, 128, 0}, 1);
  expectNear(pixel(2, 2), {0, 0, 0}, 0);
}

// One triangle whose vertex normals turn from the light toward the long edge, while its
// face normal points at the light: smooth shading darkens toward that edge, faceted does not.
TEST_F(BasicShaders, FacetedUsesTheFaceNormalAndGouraudTheVertexNormals) {
  const std::vector<vertexRecord> records = {record(-1, -1, 0, towardViewer), record(1, -1, 0, sideways),
                                             record(-1, 1, 0, sideways)};
  const int indices[] = {0, 1, 2};
  const vector4 faceNormal = towardViewer;

  struct {
    const char* name;
    std::function<std::unique_ptr<shader>()> make;
    bool smooth;
  } cases[] = {
      {"faceted", [] { return std::make_unique<facetedShader>(); }, false},
      {"gouraud", [] { return std::make_unique<gouraudShader>(); }, true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    glClear(GL_COLOR_BUFFER_BIT);
    std::unique_ptr<shader> s = test.make();
    s->begin();
    glEnable(GL_LIGHT0);
    s->drawTriangles(3, 1, records.data(), 0, indices, 0, &faceNormal);
    s->end();
    int corner = grey(pixel(0, 0));
    int nearEdge = grey(pixel(14, 14));
    if (test.smooth) {
      EXPECT_GT(corner, 190);
      EXPECT_LT(nearEdge, 60);
    } else {
      EXPECT_NEAR(corner, 214, 2);
      EXPECT_NEAR(nearEdge, 214, 2);
    }
  }
}

TEST_F(BasicShaders, WireframeOutlinesEveryTriangle) {
  glEnable(GL_LIGHTING);
  glColor3f(1, 1, 1);
  wireframeShader s;
  s.begin();
  square(0).draw(s);
  s.end();
  const rgba white{255, 255, 255, 255}, black{0, 0, 0, 255};
  expectNear(pixel(8, 16), white, 0);   // left edge
  expectNear(pixel(16, 8), white, 0);   // bottom edge
  expectNear(pixel(24, 20), white, 0);  // right edge
  expectNear(pixel(16, 16), white, 0);  // the diagonal shared by both triangles
  expectNear(pixel(12, 20), black, 0);  // interiors stay empty
  expectNear(pixel(20, 12), black, 0);
  expectNear(pixel(2, 2), black, 0);
}

// A hidden-line square in front, then a red line behind it across the picture: the
// square's interior is black and hides the line; its outlines keep the line colour.
TEST_F(BasicShaders, HiddenlineFillsBlackAndHidesWhatLiesBehind) {
  glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glColor3f(0, 1, 0);
  hiddenlineShader s;
  s.begin();
  square(-0.5f).draw(s);
  GLfloat current[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, current);
  s.end();
  EXPECT_FALSE(enabled(GL_STENCIL_TEST));
  EXPECT_FLOAT_EQ(current[1], 1.0f);  // the line colour is current again
  EXPECT_FLOAT_EQ(current[0], 0.0f);

  glColor3f(1, 0, 0);
  glBegin(GL_LINES);
  glVertex3f(-1, ndc(12), 0.5f);
  glVertex3f(1, ndc(12), 0.5f);
  glEnd();

  const rgba green{0, 255, 0, 255}, black{0, 0, 0, 255}, red{255, 0, 0, 255}, background{128, 128, 128, 255};
  expectNear(pixel(8, 16), green, 0);
  expectNear(pixel(16, 24), green, 0);
  expectNear(pixel(16, 16), green, 0);
  expectNear(pixel(12, 20), black, 0);
  expectNear(pixel(20, 12), black, 0);  // the red line is hidden here
  expectNear(pixel(4, 12), red, 0);     // and visible beside the square
  expectNear(pixel(28, 12), red, 0);
  expectNear(pixel(2, 2), background, 1);

  std::vector<unsigned char> stencil(size * size, 0xff);
  glReadPixels(0, 0, size, size, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
  for (int i = 0; i < size * size; ++i)
    ASSERT_EQ(stencil[i], 0) << "stencil left set at " << i % size << ", " << i / size;
}

// On a polygon sloped in depth the fill is nearer than the outline at some outline
// pixels; the stencil keeps the fill off them, so no part of the outline turns black.
TEST_F(BasicShaders, HiddenlineKeepsTheWholeOutlineOfASlopedPolygon) {
  const std::vector<vertexRecord> records = {record(-0.83f, -0.77f, -0.9f, towardViewer),
                                             record(0.79f, -0.41f, 0.9f, towardViewer),
                                             record(-0.37f, 0.86f, 0.2f, towardViewer)};
  const int indices[] = {0, 1, 2};
  const vector4 faceNormal = towardViewer;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glColor3f(0, 1, 0);

  // The outline's pixels, as a wireframe draws them.
  wireframeShader outline;
  outline.begin();
  outline.drawTriangles(3, 1, records.data(), 0, indices, 0, &faceNormal);
  std::vector<unsigned char> expected(size * size * 4);
  glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, expected.data());
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  hiddenlineShader s;
  s.begin();
  s.drawTriangles(3, 1, records.data(), 0, indices, 0, &faceNormal);
  s.end();
  std::vector<unsigned char> drawn(size * size * 4);
  glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
  int outlinePixels = 0;
  for (int i = 0; i < size * size; ++i) {
    if (expected[4 * i + 1] != 255) continue;
    ++outlinePixels;
    EXPECT_EQ(drawn[4 * i + 1], 255) << "outline pixel " << i % size << ", " << i / size << " lost";
  }
  EXPECT_GT(outlinePixels, 40);
}

TEST_F(BasicShaders, DefaultShaderIsOneGouraudShader) {
  shader* first = defaultGouraudShader();
  EXPECT_EQ(first, defaultGouraudShader());
  EXPECT_NE(dynamic_cast<gouraudShader*>(first), nullptr);
}

}  // namespace
