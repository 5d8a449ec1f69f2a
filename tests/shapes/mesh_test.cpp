#include "shapes/mesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ShapeTesting.h"
#include "geometry/DrawingStacks.h"
#include "support/GLContextFixture.h"
#include "shaders/shader.h"
#include "shapes/shapeRegistry.h"
#include "shapes/sphere.h"
#include "shapes/staticBuffer.h"

namespace {

using ::testing::HasSubstr;
using testsupport::captureStdout;

// Reads "mesh tile <body>" through the shape factory, as the scene interpreter does.
class MeshTest : public ::testing::Test {
 protected:
  void TearDown() override { deleteAllShapes(); }

  mesh* load(const std::string& body) {
    text = std::make_unique<shapetest::sceneText>("mesh tile " + body);
    shape* made = shapetest::readShape(*text);
    EXPECT_NE(made, nullptr);
    auto m = dynamic_cast<mesh*>(made);
    EXPECT_NE(m, nullptr);
    return m;
  }

  // The message of the report that reading body ends with.
  std::string failure(const std::string& body, std::string* output = nullptr) {
    std::string message = shapetest::errorOf([&] { load(body); }, output);
    EXPECT_NE(message, "") << "no error for: " << body;
    return message;
  }

  std::unique_ptr<shapetest::sceneText> text;
};

void expectNear(const vector4& v, float x, float y, float z, float w, const char* what = "") {
  EXPECT_NEAR(v.x, x, 1e-6) << what;
  EXPECT_NEAR(v.y, y, 1e-6) << what;
  EXPECT_NEAR(v.z, z, 1e-6) << what;
  EXPECT_NEAR(v.w, w, 1e-6) << what;
}

std::vector<int> indicesOf(const mesh& m) {
  return std::vector<int>(m.triangleIndices(), m.triangleIndices() + 3 * m.triangleCount());
}

vector4 unit(vector4 v) {
  v.normalize();
  return v;
}

TEST_F(MeshTest, TrianglesSharingAnEdgeShareTheirVerticesAndNormals) {
  auto m = load(
      "2  face 3  0 0 0  1 0 0  0 1 0\n"
      "   face 3  1 0 0  1 1 1  0.0000001 1 0\n"
      "end");
  ASSERT_EQ(m->vertexCount(), 4);
  EXPECT_EQ(indicesOf(*m), (std::vector<int>{0, 1, 2, 1, 3, 2}));

  const float r3 = 1 / std::sqrt(3.0f);
  expectNear(m->triangleNormalArray()[0], 0, 0, 1, 0, "first triangle");
  expectNear(m->triangleNormalArray()[1], -r3, -r3, r3, 0, "second triangle");
  const vertexRecord* v = m->vertexArray();
  vector4 shared = unit(vector4(-r3, -r3, 1 + r3, 0));
  expectNear(v[1].normal, shared.x, shared.y, shared.z, 0, "shared corner");
  expectNear(v[2].normal, shared.x, shared.y, shared.z, 0, "shared corner");
  expectNear(v[0].normal, 0, 0, 1, 0, "corner of the first triangle only");
  expectNear(v[3].normal, -r3, -r3, r3, 0, "corner of the second triangle only");
  // The merged corner keeps the position of the vertex made first.
  expectNear(v[2].position, 0, 1, 0, 1);
  // Texture coordinates of the face-list form are the positions.
  expectNear(v[3].texCoord, 1, 1, 1, 0);
}

TEST_F(MeshTest, FaceListCubeHasEightSmoothCorners) {
  // Six quads, counter-clockwise seen from outside.
  auto m = load(
      "6\n"
      "face 4  0 0 0  0 1 0  1 1 0  1 0 0\n"  // z = 0
      "face 4  0 0 1  1 0 1  1 1 1  0 1 1\n"  // z = 1
      "face 4  0 0 0  1 0 0  1 0 1  0 0 1\n"  // y = 0
      "face 4  0 1 0  0 1 1  1 1 1  1 1 0\n"  // y = 1
      "face 4  0 0 0  0 0 1  0 1 1  0 1 0\n"  // x = 0
      "face 4  1 0 0  1 1 0  1 1 1  1 0 1\n"  // x = 1
      "end");
  ASSERT_EQ(m->vertexCount(), 8);
  ASSERT_EQ(m->triangleCount(), 12);
  const vertexRecord* v = m->vertexArray();
  const int* t = m->triangleIndices();
  for (int i = 0; i < m->vertexCount(); ++i) {
    // The normalised sum of the normals of the triangles at this corner, recomputed here.
    vector4 sum(0, 0, 0, 0);
    for (int k = 0; k < 3 * m->triangleCount(); ++k) {
      if (t[k] != i) continue;
      const int* tri = t + 3 * (k / 3);
      sum += unit(cross(v[tri[1]].position - v[tri[0]].position, v[tri[2]].position - v[tri[0]].position));
    }
    vector4 expected = unit(sum);
    expectNear(v[i].normal, expected.x, expected.y, expected.z, 0);
    // Smooth, not faceted: the normal leans into all three faces and points out of the cube.
    vector4 outward = v[i].position - vector4(0.5f, 0.5f, 0.5f, 1);
    EXPECT_GT(v[i].normal.x * outward.x, 0.1f);
    EXPECT_GT(v[i].normal.y * outward.y, 0.1f);
    EXPECT_GT(v[i].normal.z * outward.z, 0.1f);
  }
  vector4 lo, hi;
  m->bounds(lo, hi);
  expectNear(lo, 0, 0, 0, 1);
  expectNear(hi, 1, 1, 1, 1);
  expectNear(m->center(), 0.5f, 0.5f, 0.5f, 1);
  expectNear(m->extent(), 1, 1, 1, 1);
}

// A face list is read a few faces at a time and merged after; the mesh is the one that
// building it face by face gives: the same vertices in the same order, the same triangles.
// Faces of every corner count (none, one and two too), corners shared across the batches,
// near-equal corners within the merge distance and ones just outside it.
TEST_F(MeshTest, FaceListReadInBatchesEqualsBuildingItFaceByFace) {
  std::mt19937 random(5);
  auto coordinate = [&] {
    const float grid[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.5f, 1.0f};
    float c = grid[random() % 6];
    switch (random() % 8) {
      case 0: return c + 4e-7f;  // merges with the grid point
      case 1: return c + 3e-6f;  // does not
      default: return c;
    }
  };
  const int faceCount = 203;
  std::string body = std::to_string(faceCount) + "\n";
  mesh built;
  for (int f = 0; f < faceCount; ++f) {
    int corners = static_cast<int>(random() % 7);
    std::vector<vector4> points;
    body += "face " + std::to_string(corners);
    for (int c = 0; c < corners; ++c) {
      vector4 p(coordinate(), coordinate(), coordinate(), 1);
      points.push_back(p);
      char text[96];
      std::snprintf(text, sizeof text, "  %.9g %.9g %.9g", p.x, p.y, p.z);
      body += text;
    }
    body += "\n";
    built.addPolygon(corners, points.data());
  }
  auto m = load(body + "end");
  ASSERT_EQ(m->vertexCount(), built.vertexCount());
  for (int i = 0; i < m->vertexCount(); ++i)
    ASSERT_EQ(std::memcmp(&m->vertexArray()[i].position, &built.vertexArray()[i].position, sizeof(vector4)), 0)
        << "vertex " << i;
  EXPECT_EQ(indicesOf(*m), indicesOf(built));
  EXPECT_GT(m->vertexCount(), 50);  // shared and separate corners both occurred
  EXPECT_LT(m->vertexCount(), 400);
}

TEST_F(MeshTest, IndexedVertexKeywords) {
  auto m = load(
      "vertices 3\n"
      "vertex coordinates 1 2 3 uv 0.5 0.25 norm 0 0 2 dpdu 1 0 0 dpdv 0 1 0\n"
      "VERTEX coord 4 5 6 2 normal 3 0 4\n"
      "vert coord 7 8 9 uv 1 1 norm 0 1 0\n"
      "endvertices\n"
      "faces 1 face 3 index 0 1 2 endfaces\n"
      "end");
  ASSERT_EQ(m->vertexCount(), 3);
  const vertexRecord* v = m->vertexArray();
  expectNear(v[0].position, 1, 2, 3, 1);
  expectNear(v[0].texCoord, 0.5f, 0.25f, 0, 0);
  expectNear(v[0].normal, 0, 0, 1, 0, "normals are normalised");
  expectNear(v[0].dpdu, 1, 0, 0, 0);
  expectNear(v[0].dpdv, 0, 1, 0, 0);
  expectNear(v[1].position, 4, 5, 6, 2);
  expectNear(v[1].normal, 0.6f, 0, 0.8f, 0);
  expectNear(v[1].texCoord, 0, 0, 0, 0, "no uv and the last vertex has one: left zero");
  // The last vertex gave a normal, so no normal is computed.
  EXPECT_TRUE(m->hasGivenNormals());
  EXPECT_TRUE(m->hasGivenTexCoords());
}

// The "given" flags describe the last vertex only.
TEST_F(MeshTest, LastVertexDecidesAboutTextureCoordinatesAndNormals) {
  auto m = load(
      "vertices 3\n"
      "vertex coord 0 0 0 uv 0.5 0.5 norm 1 0 0\n"
      "vertex coord 1 0 0 uv 0.5 0.5\n"
      "vertex coord 0 1 0\n"
      "endvertices faces 1 face 3 index 0 1 2 endfaces end");
  const vertexRecord* v = m->vertexArray();
  EXPECT_FALSE(m->hasGivenTexCoords());
  EXPECT_FALSE(m->hasGivenNormals());
  for (int i = 0; i < 3; ++i) {
    vector4 p = v[i].position;
    expectNear(v[i].texCoord, p.x, p.y, p.z, 0, "positions replace every uv");
    expectNear(v[i].normal, 0, 0, 1, 0, "computed normals replace every given one");
  }
}

TEST_F(MeshTest, PolygonsBecomeFans) {
  struct Case {
    const char* faces;
    std::vector<int> triangles;
  };
  const Case cases[] = {
      {"face 3 index 0 1 2", {0, 1, 2}},
      {"face 4 index 0 1 2 3", {0, 1, 2, 0, 2, 3}},
      {"face 5 index 4 3 2 1 0", {4, 3, 2, 4, 2, 1, 4, 1, 0}},
      {"face 2 index 0 1", {}},
      {"face 0 index", {}},
  };
  for (const Case& c : cases) {
    auto m = load(std::string("vertices 5 vert coord 0 0 0 vert coord 1 0 0 vert coord 1 1 0 vert coord 0 1 0 "
                              "vert coord 0 2 0 endvertices faces 1 ") +
                  c.faces + " endfaces end");
    EXPECT_EQ(indicesOf(*m), c.triangles) << c.faces;
    EXPECT_EQ(m->vertexCount(), 5);
  }
}

TEST_F(MeshTest, FaceListTwoCornerFacesMakeVerticesButNoTriangles) {
  auto m = load("2 face 2 0 0 0 1 0 0  face 3 1 0 0 2 0 0 2 1 0 end");
  EXPECT_EQ(m->vertexCount(), 4);
  EXPECT_EQ(indicesOf(*m), (std::vector<int>{1, 2, 3}));
}

TEST_F(MeshTest, WordsInsideAFaceAreSkipped) {
  auto m = load(
      "vertices 3 vert coord 0 0 0 vert coord 1 0 0 vert coord 0 1 0 endvertices\n"
      "faces 2 face 3 smooth group 7 index 0 1 2 face 3 index 2 1 0 material red endfaces end");
  EXPECT_EQ(indicesOf(*m), (std::vector<int>{0, 1, 2, 2, 1, 0}));
}

TEST_F(MeshTest, BreakangleIsReadAndIgnored) {
  std::string out = captureStdout([&] {
    auto m = load("1 face 3 0 0 0 1 0 0 0 1 0 breakangle 30 BreakAngle -2.5 end");
    EXPECT_EQ(m->triangleCount(), 1);
  });
  const std::string notice = "Breakangles are not supported in this version of Scenolux ... this will be ignored.\n";
  EXPECT_EQ(out, notice + notice);
}

// The normals are computed with the arithmetic of vector4's cross, length and normalize
// written out; they must be those functions' results bit for bit, on awkward triangles
// too (tiny, huge, degenerate). Built through the public operations, so that every corner
// is its own vertex.
TEST_F(MeshTest, NormalsAreThoseOfTheVectorFunctions) {
  std::mt19937 random(9);
  std::uniform_real_distribution<float> coordinate(-1, 1);
  const float scales[] = {1e-4f, 1, 3e3f, 1e18f};
  mesh m;
  for (int t = 0; t < 3000; ++t) {
    const float scale = scales[t % 4];
    int corners[3];
    for (int& c : corners) {
      vertexRecord r{};
      r.position = vector4(scale * coordinate(random), scale * coordinate(random), scale * coordinate(random), 1);
      if (t % 50 == 0) r.position = vector4(1, 2, 3, 1);  // a degenerate triangle now and then
      c = m.addVertex(r);
    }
    m.addPolygon(3, corners);
  }
  m.finishGeometry();
  std::vector<vector4> sums(static_cast<std::size_t>(m.vertexCount()), vector4(0, 0, 0, 0));
  for (int t = 0; t < m.triangleCount(); ++t) {
    const int* tri = m.triangleIndices() + 3 * t;
    const vector4 &a = m.vertexArray()[tri[0]].position, &b = m.vertexArray()[tri[1]].position,
                  &c = m.vertexArray()[tri[2]].position;
    vector4 n = cross(b - a, c - a);
    float length = n.length();
    if (length > 1e-6f) n /= length;
    ASSERT_EQ(std::memcmp(&n, &m.triangleNormalArray()[t], sizeof n), 0) << "triangle " << t;
    for (int k = 0; k < 3; ++k) sums[static_cast<std::size_t>(tri[k])] += n;
  }
  for (int v = 0; v < m.vertexCount(); ++v) {
    vector4 n = sums[static_cast<std::size_t>(v)];
    n.normalize();
    ASSERT_EQ(std::memcmp(&n.x, &m.vertexArray()[v].normal.x, 3 * sizeof(float)), 0) << "vertex " << v;
  }
}

TEST_F(MeshTest, BoundingBoxFollowsChanges) {
  mesh built;
  mesh* m = &built;
  vector4 lo, hi;
  m->bounds(lo, hi);
  expectNear(lo, 0, 0, 0, 1, "empty");
  expectNear(hi, 0, 0, 0, 1, "empty");
  expectNear(m->extent(), 0, 0, 0, 1, "empty");

  m->findOrAddVertex(vector4(-1, 2, 3, 1));
  m->bounds(lo, hi);
  expectNear(lo, -1, 2, 3, 1);
  expectNear(hi, -1, 2, 3, 1);
  m->findOrAddVertex(vector4(4, -5, 6, 1));
  expectNear(m->center(), 1.5f, -1.5f, 4.5f, 1);
  expectNear(m->extent(), 5, 7, 3, 1);

  m = load("vertices 2 vert coord 0 0 0 vert coord 10 10 10 endvertices faces 0 face end");
  expectNear(m->extent(), 10, 10, 10, 1);
}

TEST_F(MeshTest, ReadingAgainReplacesTheGeometry) {
  shapetest::sceneText two(
      "first 1 face 3 0 0 0 1 0 0 0 1 0 end\n"
      "mesh second vertices 1 vert coord 5 5 5 endvertices faces 0 face end");
  mesh m;
  m.read(two.reader);
  EXPECT_EQ(m.triangleCount(), 1);
  EXPECT_EQ(findShape("first"), &m);
  m.read(two.reader);
  EXPECT_EQ(m.vertexCount(), 1);
  EXPECT_EQ(m.triangleCount(), 0);
  expectNear(m.center(), 5, 5, 5, 1);
  EXPECT_EQ(findShape("second"), &m);
}

// Every error of a mesh block, with its exact message.
TEST_F(MeshTest, ErrorsAreReportedWordForWord) {
  const std::string vertices3 = "vertices 3 vert coord 0 0 0 vert coord 1 0 0 vert coord 0 1 0 endvertices ";
  struct Case {
    std::string body;
    std::string message;
  };
  const Case cases[] = {
      // Face-list form.
      {"2 face 3 0 0 0 1 0 0 0 1 0 end",
       "Insufficient number of faces or objects for mesh: tile\nEncountered 'end' before all faces were "
       "complete"},
      {"1 facet 3",
       "Insufficient number of faces or objects for mesh: tile\nEncountered 'facet' before all faces were complete"},
      {"1 face x", "Syntax error in face command.  # Vertices not found."},
      {"1 face 3 0 0 0 1 0 0 0 1 end", "Syntax error in face command.  Too few coordinates for Vertex #3."},
      // Indexed form: vertices.
      {"points 3", "An indexed mesh must begin with a Vertices command"},
      {"vertices many", "Vertices command must be followed by a vertex count"},
      {"vertices 1 coord 0 0 0", "A vertex must begin with a 'vert' command"},
      {"vertices 2 vert coord 0 0 vert", "Incomplete coordinate data for vertex 0, must have at least 3"},
      {"vertices 2 vert vert uv 1 end", "Incomplete uv data for vertex 1, must have 2"},
      {"vertices 1 vert norm 1 1", "Incomplete normal data for vertex 0, must have 3"},
      {"vertices 1 vert dpdu 1", "Incomplete dpdu data for vertex 0, must have 3"},
      {"vertices 1 vert dpdv", "Incomplete dpdv data for vertex 0, must have 3"},
      {"vertices 1 vert coord 0 0 0 color 1 0 0", "Unknown Vertex Command Encountered: color"},
      {"vertices 1 vert coord 0 0 0", "Unknown Vertex Command Encountered: "},
      // Plain report, without a file block.
      {"vertices 3 vert coord 0 0 0 vert coord 1 0 0 endvertices faces 0",
       "Vertex list ended before 3 vertices were found"},
      // Indexed form: faces.
      {vertices3 + "face 1", "Vertex list must be followed by face list"},
      {vertices3 + "faces x", "Faces command must be followed by a face count"},
      {vertices3 + "faces 1 index", "A face must begin with a 'face' command"},
      {vertices3 + "faces 1", "A face must begin with a 'face' command"},
      {vertices3 + "faces 1 face index", "face command must be followed by a vertex count"},
      {vertices3 + "faces 1 face 3 index 0 1 endfaces", "Incomplete vertex data for face 0, must have 3"},
      {vertices3 + "faces 1 face 3 index 0 1 3", "Badly formatted data: vertex index 3 does not exist"},
      {vertices3 + "faces 1 face 3 index 0 -1 2", "Badly formatted data: vertex index -1 does not exist"},
      {vertices3 + "faces 3 face 3 index 0 1 2 face 3 index 0 1 2 endfaces", "End reached before 3 faces were found"},
      // The file ends inside the face list.
      {vertices3 + "faces 1 face 3 index 0 1 2", "End reached before 1 faces were found"},
      // Options.
      {"1 face 3 0 0 0 1 0 0 0 1 0 color 1 0 0 end", "Unknown option for mesh tile"},
      {"1 face 3 0 0 0 1 0 0 0 1 0", "Unknown option for mesh tile"},
      {"1 face 3 0 0 0 1 0 0 0 1 0 breakangle end",
       "Incomplete 'breakangle' command for mesh tile.  Expected a number."},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(c.body), c.message) << c.body;
  // The vertex-count report has no file position.
  std::string output;
  failure("vertices 2 vert endvertices", &output);
  EXPECT_EQ(output, "Vertex list ended before 2 vertices were found\n");
}

TEST_F(MeshTest, AnErrorEndsTheProgram) {
  EXPECT_EXIT(load("vertices 1 vert coord 0 0 0 endvertices faces 1 face 3 index 0 0 1"), ::testing::ExitedWithCode(1),
              "");
}

// ---------------------------------------------------------------------------------------
// Drawing (needs an X display: run under scripts/with-display.sh)

// Passes the arrays on to the default shader and writes down how they came.
class recordingShader : public shader {
 public:
  void begin() override { inner->begin(); }
  void end() override { inner->end(); }
  void drawPolygon(int count, const vector4* v, const vector4* n, vector4 f, const vector4* t) override {
    inner->drawPolygon(count, v, n, f, t);
  }
  void drawTriangles(int vertexCount, int triangleCount, const vertexRecord* vertices, GLuint vertexBuffer,
                     const int* indices, GLuint indexBuffer, const vector4* faceNormals) override {
    calls.push_back({vertexCount, triangleCount, vertexBuffer, indexBuffer, glIsEnabled(GL_CULL_FACE) == GL_TRUE});
    inner->drawTriangles(vertexCount, triangleCount, vertices, vertexBuffer, indices, indexBuffer, faceNormals);
  }
  struct call {
    int vertexCount, triangleCount;
    GLuint vertexBuffer, indexBuffer;
    bool culling;
  };
  std::vector<call> calls;
  shader* inner = nullptr;
};

class MeshDrawing : public testsupport::GLContextFixture<MeshTest, 32> {
 protected:
  void SetUp() override {
    GLContextFixture::SetUp();
    if (HasFatalFailure()) return;
    initDrawingStacks();
    recorder.inner = shaderStack.top();
    glViewport(0, 0, 32, 32);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_LIGHT0);  // white, shining along -z onto the square
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
  }

  // Draws through the recording shader; returns the red value and depth at the centre.
  std::pair<int, float> drawAndProbe(mesh* m) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    shaderStack.push(&recorder);
    m->draw();
    shaderStack.pop();
    unsigned char pixel[4] = {};
    float depth = 1;
    glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glReadPixels(16, 16, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return {pixel[0], depth};
  }

  // A square over the middle of the picture, as two triangles of a quad.
  const char* square = "1 face 4  -0.5 -0.5 0  0.5 -0.5 0  0.5 0.5 0  -0.5 0.5 0 end";

  recordingShader recorder;
};

TEST_F(MeshDrawing, BuffersAreMadeOnTheFirstDrawAndHoldTheArraysUnchanged) {
  mesh* m = load(square);
  EXPECT_EQ(m->vertexBufferId(), 0u);
  auto [red, depth] = drawAndProbe(m);
  EXPECT_GT(red, 150);
  EXPECT_LT(depth, 1.0f);
  ASSERT_EQ(recorder.calls.size(), 1u);
  const recordingShader::call first = recorder.calls[0];
  EXPECT_EQ(first.vertexCount, 4);
  EXPECT_EQ(first.triangleCount, 2);
  EXPECT_NE(first.vertexBuffer, 0u);
  EXPECT_NE(first.indexBuffer, 0u);
  EXPECT_FALSE(first.culling) << "a mesh is seen from both sides";

  // The records and indices went into the buffers byte for byte.
  std::vector<vertexRecord> records(4);
  glBindBuffer(GL_ARRAY_BUFFER, first.vertexBuffer);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, 4 * sizeof(vertexRecord), records.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  EXPECT_EQ(std::memcmp(records.data(), m->vertexArray(), 4 * sizeof(vertexRecord)), 0);
  std::vector<int> indices(6);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, first.indexBuffer);
  glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, 6 * sizeof(int), indices.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));

  // Later draws reuse them.
  drawAndProbe(m);
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[1].vertexBuffer, first.vertexBuffer);
  EXPECT_EQ(recorder.calls[1].indexBuffer, first.indexBuffer);

  // New geometry gets new buffers on its first draw.
  shapetest::sceneText again("mesh tile 1 face 3 -1 -1 0 1 -1 0 0 1 0 end");
  m->read(again.reader);
  EXPECT_EQ(m->vertexBufferId(), 0u);
  drawAndProbe(m);
  EXPECT_EQ(recorder.calls.back().vertexCount, 3);
  EXPECT_NE(recorder.calls.back().vertexBuffer, 0u);
}

// A run that draws each picture once copies a mesh's arrays only when it is drawn again;
// the first draw comes from memory and looks the same.
TEST_F(MeshDrawing, UploadingOnTheSecondDrawDrawsTheFirstFromMemory) {
  setBufferUpload(bufferUpload::onSecondDraw);
  struct restore {
    ~restore() { setBufferUpload(bufferUpload::onFirstDraw); }
  } restoreTiming;
  mesh* m = load(square);
  auto first = drawAndProbe(m);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].vertexBuffer, 0u);
  EXPECT_EQ(recorder.calls[0].indexBuffer, 0u);
  EXPECT_EQ(m->vertexBufferId(), 0u);
  EXPECT_GT(first.first, 150);

  auto second = drawAndProbe(m);
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_NE(recorder.calls[1].vertexBuffer, 0u);
  EXPECT_NE(recorder.calls[1].indexBuffer, 0u);
  EXPECT_EQ(second, first) << "the same picture from buffers as from memory";
  drawAndProbe(m);
  EXPECT_EQ(recorder.calls[2].vertexBuffer, recorder.calls[1].vertexBuffer);

  // New geometry starts again from memory.
  shapetest::sceneText again("mesh tile 1 face 3 -1 -1 0 1 -1 0 0 1 0 end");
  m->read(again.reader);
  drawAndProbe(m);
  EXPECT_EQ(recorder.calls.back().vertexCount, 3);
  EXPECT_EQ(recorder.calls.back().vertexBuffer, 0u);
  drawAndProbe(m);
  EXPECT_NE(recorder.calls.back().vertexBuffer, 0u);
}

TEST_F(MeshDrawing, WithoutBufferObjectsTheArraysAreDrawnFromMemory) {
  mesh* m = load(square);
  auto saved = glGenBuffers;
  glGenBuffers = nullptr;  // as on an OpenGL without buffer objects
  auto [red, depth] = drawAndProbe(m);
  glGenBuffers = saved;
  EXPECT_GT(red, 150);
  EXPECT_LT(depth, 1.0f);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].vertexBuffer, 0u);
  EXPECT_EQ(recorder.calls[0].indexBuffer, 0u);
}

TEST_F(MeshDrawing, AnEmptyMeshDrawsNothing) {
  mesh* m = load("0 end");
  auto [red, depth] = drawAndProbe(m);
  EXPECT_EQ(red, 0);
  EXPECT_EQ(depth, 1.0f);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].triangleCount, 0);
}

// Making its buffers on the first draw, a shape leaves OpenGL's error flags as it found
// them: an error other code raised before is still there for that code to read.
TEST_F(MeshDrawing, FirstDrawsLeaveEarlierOpenGLErrorsForTheirOwners) {
  sphere ball(vector4(0, 0, 0, 1), 0.5f, 8, "ball");
  struct {
    const char* name;
    shape* drawn;
  } shapes[] = {{"mesh", load(square)}, {"sphere", &ball}};
  for (const auto& s : shapes) {
    SCOPED_TRACE(s.name);
    recorder.calls.clear();
    glEnable(0x1234);  // not a capability: GL_INVALID_ENUM
    shaderStack.push(&recorder);
    s.drawn->draw();
    shaderStack.pop();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_NE(recorder.calls[0].vertexBuffer, 0u) << "the earlier error is not the upload's";
    EXPECT_NE(recorder.calls[0].indexBuffer, 0u);
  }
}

// Data that does not go into the buffer (as when OpenGL runs out of memory) leaves the
// mesh drawing from memory.
TEST_F(MeshDrawing, AnUploadThatDoesNotTakeDrawsFromMemory) {
  mesh* m = load(square);
  auto saved = glBufferData;
  glBufferData = [](GLenum, GLsizeiptr, const void*, GLenum) {};
  auto [red, depth] = drawAndProbe(m);
  glBufferData = saved;
  EXPECT_GT(red, 150);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].vertexBuffer, 0u);
  EXPECT_EQ(recorder.calls[0].indexBuffer, 0u);
}

}  // namespace
