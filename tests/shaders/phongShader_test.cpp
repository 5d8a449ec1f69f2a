// The phong shaders: the splitting of triangles into pieces smaller than 4 pixels
// (checked on the pieces themselves, without OpenGL), and drawing through a real
// off-screen context. Run under scripts/with-display.sh.
#include "shaders/phongShader.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "imagefile/image.h"
#include "language/tokenReader.h"
#include "platform/HeadlessGLContext.h"
#include "shaders/createShader.h"
#include "shaders/gouraudShader.h"
#include "shaders/namedTextures.h"
#include "shaders/texturedPhongShader.h"
#include "support/ErrorCapture.h"
#include "support/TestSupport.h"

namespace {

using corner = phongSubdivision::corner;

// Object coordinates are normalized device coordinates, on a 100 x 100 viewport: one
// unit is 50 pixels.
phongSubdivision::windowProjection flat100() {
  phongSubdivision::windowProjection p{};
  for (int i = 0; i < 4; ++i) p.objectToClip[5 * i] = 1;
  p.viewport[2] = p.viewport[3] = 100;
  return p;
}

vector4 pixels(double x, double y) { return vector4(static_cast<float>(x / 50), static_cast<float>(y / 50), 0, 1); }

const vector4 up(0, 0, 1);

double windowDistance(const corner& a, const corner& b) {
  return 50 * std::hypot(a.position[0] - b.position[0], a.position[1] - b.position[1]);
}

// The corners of every piece, three a piece, in drawing order.
std::vector<corner> expanded(const phongSubdivision& split) {
  std::vector<corner> out;
  for (int i = 0; i < split.pieceCount(); ++i)
    for (int k = 0; k < 3; ++k) out.push_back(split.pieceCorner(i, k));
  return out;
}

double longestEdge(const corner* piece) {
  return std::max(
      {windowDistance(piece[0], piece[1]), windowDistance(piece[1], piece[2]), windowDistance(piece[2], piece[0])});
}

TEST(PhongSubdivision, SplitsUntilEveryEdgeIsShorterThanFourPixels) {
  struct {
    double edge;  // of a right triangle's legs, in pixels
    int pieces;
  } cases[] = {
      {0, 1},      // all corners on one point: drawn at once
      {2.7, 1},    // hypotenuse 3.82
      {3.9, 4},    // the legs would stay, but the hypotenuse of 5.5 splits once
      {64, 1024},  // hypotenuse 90.5: five levels
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    phongSubdivision split;
    split.subdivide(flat100(), pixels(-32, -32), pixels(-32 + c.edge, -32), pixels(-32, -32 + c.edge), up, up, up,
                    nullptr,
                    nullptr, nullptr);
    ASSERT_EQ(split.pieceCount(), c.pieces);
    const std::vector<corner> pieces = expanded(split);
    for (int i = 0; i < split.pieceCount(); ++i) EXPECT_LT(longestEdge(&pieces[3 * i]), 4.0);
  }
}

TEST(PhongSubdivision, EdgesOf3Point9PixelsStayAndOf4Point5SplitOnceIntoQuarters) {
  // An equilateral-ish triangle whose longest edge is exactly the given length.
  for (double edge : {3.9, 4.5}) {
    SCOPED_TRACE(edge);
    phongSubdivision split;
    split.subdivide(flat100(), pixels(20, 20), pixels(20 + edge, 20), pixels(20 + edge / 2, 20 + edge * 0.8), up, up,
                    up, nullptr, nullptr, nullptr);
    const std::vector<corner> pieces = expanded(split);
    if (edge < 4) {
      ASSERT_EQ(split.pieceCount(), 1);
      EXPECT_NEAR(longestEdge(pieces.data()), edge, 1e-4);
    } else {
      ASSERT_EQ(split.pieceCount(), 4);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(longestEdge(&pieces[3 * i]), edge / 2, 1e-4);
    }
  }
}

TEST(PhongSubdivision, MidpointsAverageTheCornersAndRenormaliseTheNormals) {
  const vector4 a = pixels(0, 0), b = pixels(4.5, 0), c = pixels(0, 4.5);
  const vector4 na(1, 0, 0), nb(0, 1, 0), nc(0, 0, 1);
  const vector4 ta(0, 0, 0, 1), tb(1, 0, 0, 1), tc(0, 1, 0, 1);
  phongSubdivision split;
  split.subdivide(flat100(), a, b, c, na, nb, nc, &ta, &tb, &tc);
  ASSERT_EQ(split.pieceCount(), 4);
  // The first piece is (a, mab, mca); the last is the middle one (mab, mbc, mca).
  const std::vector<corner> pieces = expanded(split);
  const corner* first = &pieces[0];
  const corner* middle = &pieces[9];
  const float h = std::sqrt(0.5f);
  EXPECT_FLOAT_EQ(first[0].normal[0], 1);
  EXPECT_FLOAT_EQ(first[1].position[0], b.x / 2);
  EXPECT_FLOAT_EQ(first[1].normal[0], h);
  EXPECT_FLOAT_EQ(first[1].normal[1], h);
  EXPECT_FLOAT_EQ(first[1].texCoord[0], 0.5f);
  EXPECT_FLOAT_EQ(middle[1].normal[1], h);  // between b and c
  EXPECT_FLOAT_EQ(middle[1].normal[2], h);
  EXPECT_FLOAT_EQ(middle[1].texCoord[0], 0.5f);
  EXPECT_FLOAT_EQ(middle[1].texCoord[1], 0.5f);
  EXPECT_FLOAT_EQ(middle[1].texCoord[3], 1);
  for (const corner& k : split.corners()) EXPECT_NEAR(std::hypot(k.normal[0], k.normal[1], k.normal[2]), 1.0, 1e-6);
}

TEST(PhongSubdivision, ThePiecesOfATriangleShareTheirCorners) {
  struct {
    double edge;
    int pieces, corners;
  } cases[] = {{3, 1, 3}, {6, 4, 6}, {12, 16, 15}, {24, 64, 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    phongSubdivision split;
    split.subdivide(flat100(), pixels(0, 0), pixels(c.edge, 0), pixels(c.edge / 2, c.edge * 0.8), up, up, up, nullptr,
                    nullptr, nullptr);
    EXPECT_EQ(split.pieceCount(), c.pieces);
    EXPECT_EQ(split.corners().size(), static_cast<std::size_t>(c.corners));
  }
}

TEST(PhongSubdivision, APolygonIsAFanOfTriangles) {
  const vector4 quad[4] = {pixels(0, 0), pixels(3, 0), pixels(3, 1), pixels(0, 1)};
  const vector4 normals[4] = {up, up, up, up};
  phongSubdivision split;
  split.subdivideFan(flat100(), 4, quad, normals, nullptr);
  ASSERT_EQ(split.pieceCount(), 2);
  const int expected[6] = {0, 1, 2, 0, 2, 3};
  const std::vector<corner> pieces = expanded(split);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(pieces[i].position[0], quad[expected[i]].x) << i;
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(pieces[i].position[1], quad[expected[i]].y) << i;
}

TEST(PhongSubdivision, TrianglesWithoutAWindowSizeStopAtTheDepthLimit) {
  const int limit = 1 << (2 * phongSubdivision::maxDepth);
  // Clip w is the object z: a corner at z = 0 lies in the camera's plane.
  phongSubdivision::windowProjection perspective = flat100();
  perspective.objectToClip[15] = 0;
  perspective.objectToClip[11] = 1;
  const float huge = 1e30f;
  struct {
    const char* what;
    phongSubdivision::windowProjection projection;
    vector4 a, b, c;
  } cases[] = {
      {"in the camera plane", perspective, vector4(0, 0, 0, 1), vector4(1, 0, 1, 1), vector4(0, 1, 1, 1)},
      // Corner a sits in the middle of the view, so the pieces next to it are seen.
      {"enormous", flat100(), vector4(0, 0, 0, 1), vector4(huge, 0, 0, 1), vector4(0, huge, 0, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    phongSubdivision split;
    split.subdivide(c.projection, c.a, c.b, c.c, up, up, up, nullptr, nullptr, nullptr);
    EXPECT_LE(split.pieceCount(), limit);
    // The first piece holds corner a and went all the way down: its edges are 2^-8 of
    // the triangle's.
    const corner first[2] = {split.pieceCorner(0, 0), split.pieceCorner(0, 1)};
    const double expected = (static_cast<double>(c.b.x) - c.a.x) / 256;
    EXPECT_NEAR(first[1].position[0] - first[0].position[0], expected, 1e-4 * expected);
  }
}

TEST(PhongSubdivision, TrianglesThatOpenGLWouldCullAreLeftOut) {
  // Counter-clockwise on the screen, then the same corners clockwise.
  const vector4 p0 = pixels(0, 0), p1 = pixels(20, 0), p2 = pixels(0, 20);
  struct {
    bool cullFront, cullBack, counterClockwiseFront;
    int counterClockwisePieces, clockwisePieces;
  } cases[] = {
      {false, false, true, 64, 64}, {false, true, true, 64, 0},  {true, false, true, 0, 64},
      {true, true, true, 0, 0},     {false, true, false, 0, 64},
  };
  for (const auto& c : cases) {
    phongSubdivision::windowProjection projection = flat100();
    projection.cullFront = c.cullFront;
    projection.cullBack = c.cullBack;
    projection.frontCounterClockwise = c.counterClockwiseFront;
    phongSubdivision split;
    split.subdivide(projection, p0, p1, p2, up, up, up, nullptr, nullptr, nullptr);
    EXPECT_EQ(split.pieceCount(), c.counterClockwisePieces);
    split.clear();
    split.subdivide(projection, p0, p2, p1, up, up, up, nullptr, nullptr, nullptr);
    EXPECT_EQ(split.pieceCount(), c.clockwisePieces);
  }
}

// The sides of the view a corner of flat100 lies beyond (clip w is 1), a bit each.
unsigned outsideOf(const corner& c) {
  auto side = [](float v) { return (v > 1 ? 1u : 0u) | (v < -1 ? 2u : 0u); };
  return side(c.position[0]) | side(c.position[1]) << 2 | side(c.position[2]) << 4;
}

TEST(PhongSubdivision, PiecesWhollyOutsideTheViewAreNotSplit) {
  // The view of flat100 is x and y from -50 to 50 pixels around the origin, z from -1 to 1.
  struct {
    const char* what;
    vector4 a, b, c;
    int fewest, most;  // pieces
    bool fine;         // the seen pieces are all smaller than 4 pixels
  } cases[] = {
      {"right of the view", pixels(60, 10), pixels(300, 10), pixels(60, 200), 1, 1, true},
      {"below it", pixels(-100, -60), pixels(300, -60), pixels(100, -300), 1, 1, true},
      {"beyond far", vector4(0, 0, 1.5f, 1), vector4(1, 0, 1.5f, 1), vector4(0, 1, 1.5f, 1), 1, 1, true},
      {"nearer than near", vector4(0, 0, -2, 1), vector4(1, 0, -2, 1), vector4(0, 1, -2, 1), 1, 1, true},
      // A quarter of it lies right of the view: the rest is split as if all were seen
      // (1024 pieces in all), the quarter hardly.
      {"across the edge", pixels(2, 10), pixels(98, 10), pixels(2, 42), 768, 1000, true},
      // Split down to the depth limit where it is seen, with pieces of 7800 pixels.
      {"two million pixels wide", pixels(-1e6, -10), pixels(1e6, -10), pixels(0, 1e6), 1, 60000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    phongSubdivision split;
    split.subdivide(flat100(), c.a, c.b, c.c, up, up, up, nullptr, nullptr, nullptr);
    EXPECT_GE(split.pieceCount(), c.fewest);
    EXPECT_LE(split.pieceCount(), c.most);
    EXPECT_FALSE(split.budgetUsedUp());
    // Every piece of 4 pixels or more lies wholly beyond one side of the view.
    const std::vector<corner> pieces = expanded(split);
    for (int i = 0; i < split.pieceCount(); ++i) {
      const corner* piece = &pieces[3 * i];
      if (c.fine && longestEdge(piece) >= 4)
        EXPECT_NE(outsideOf(piece[0]) & outsideOf(piece[1]) & outsideOf(piece[2]), 0u) << "piece " << i;
    }
  }
}

TEST(PhongSubdivision, ABudgetUsedUpStopsTheSplittingAndSaysSo) {
  const vector4 a = pixels(-32, -32), b = pixels(32, -32), c = pixels(-32, 32);  // 1024 pieces in all
  phongSubdivision split;
  auto piecesWith = [&](long long budget) {
    split.clear();
    split.startBudget(budget);
    split.subdivide(flat100(), a, b, c, up, up, up, nullptr, nullptr, nullptr);
    return split.pieceCount();
  };
  EXPECT_EQ(piecesWith(1024), 1024);  // just enough
  EXPECT_FALSE(split.budgetUsedUp());
  EXPECT_LT(piecesWith(1000), 1024);
  EXPECT_TRUE(split.budgetUsedUp());
  // Little more than the budget: the pieces begun are finished without being split.
  const int few = piecesWith(100);
  EXPECT_GE(few, 100);
  EXPECT_LE(few, 100 + 3 * phongSubdivision::maxDepth);
  EXPECT_TRUE(split.budgetUsedUp());
  // The budget counts across triangles until it is started again.
  split.clear();
  split.startBudget(1500);
  split.subdivide(flat100(), a, b, c, up, up, up, nullptr, nullptr, nullptr);
  split.subdivide(flat100(), a, b, c, up, up, up, nullptr, nullptr, nullptr);
  EXPECT_TRUE(split.budgetUsedUp());
  EXPECT_LT(split.pieceCount(), 2048);
  EXPECT_EQ(piecesWith(phongSubdivision::pieceBudget), 1024);
  EXPECT_FALSE(split.budgetUsedUp());
}

// Drawing, in a 64 x 64 context.
constexpr int side = 64;

class PhongDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.create(side, side)) << "needs an X display with GLX (run under scripts/with-display.sh)";
    glViewport(0, 0, side, side);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A white light from the viewer with a sharp highlight, and a white material.
    const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1}, toward[4] = {0, 0, 1, 0};
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, toward);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 60);
  }
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

  static int red(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return p[0];
  }

  // A square filling most of the window whose corner normals lean outward, like a patch
  // of a sphere seen from the front: the highlight lies in its middle, between the corners.
  struct patch {
    vertexRecord records[4] = {};
    int indices[6] = {0, 1, 2, 0, 2, 3};
    vector4 faceNormals[2] = {up, up};
    patch() {
      const float at[4][2] = {{-0.9f, -0.9f}, {0.9f, -0.9f}, {0.9f, 0.9f}, {-0.9f, 0.9f}};
      for (int i = 0; i < 4; ++i) {
        records[i].position = vector4(at[i][0], at[i][1], 0, 1);
        records[i].normal = vector4(at[i][0], at[i][1], 1);
        records[i].normal.normalize();
        records[i].texCoord = vector4((at[i][0] + 1) / 2, (at[i][1] + 1) / 2, 0, 0);
      }
    }
    void draw(shader& s) {
      s.begin();
      s.drawTriangles(4, 2, records, 0, indices, 0, faceNormals);
      s.end();
    }
  };

  platform::HeadlessGLContext context;
};

TEST_F(PhongDrawing, TheHighlightBetweenTheVerticesShowsWhereGouraudMissesIt) {
  patch square;
  gouraudShader gouraud;
  square.draw(gouraud);
  const int gouraudCentre = red(side / 2, side / 2);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  phongShader phong;
  square.draw(phong);
  const int phongCentre = red(side / 2, side / 2);
  EXPECT_GT(phongCentre, 240);
  EXPECT_LT(gouraudCentre, 100);
  // The corners themselves are lit alike, and nothing is drawn outside the square.
  EXPECT_LT(red(4, 4), 60);
  EXPECT_EQ(red(0, 0), 0);
  // Pieces of at most 4 pixels over a 58-pixel square: thousands of them, in one draw.
  EXPECT_GT(phong.piecesDrawn(), 2 * 4 * 4 * 4 * 4 * 4 - 1);
}

// The whole picture, to compare frames.
std::vector<unsigned char> picture() {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(side) * side * 4);
  glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

TEST_F(PhongDrawing, KeptPiecesDrawTheSamePictureUntilAMatrixOrAVertexChanges) {
  patch square;
  phongShader fresh;
  fresh.keepPieces(false);
  square.draw(fresh);
  const std::vector<unsigned char> splitEachTime = picture();

  phongShader phong;
  auto frame = [&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    square.draw(phong);
    return picture();
  };
  EXPECT_EQ(frame(), splitEachTime);
  const long long split = phong.piecesSplit();
  EXPECT_GT(split, 1000);
  // Drawn again from the kept pieces, leaving no buffer object bound.
  EXPECT_EQ(frame(), splitEachTime);
  EXPECT_EQ(phong.piecesSplit(), split);
  EXPECT_EQ(phong.piecesDrawn(), 2 * split);
  GLint bound[2] = {-1, -1};
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound[0]);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound[1]);
  EXPECT_EQ(bound[0], 0);
  EXPECT_EQ(bound[1], 0);

  // Half the size: a quarter of the pieces, split anew, and a smaller picture.
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glScalef(0.5f, 0.5f, 1);
  const std::vector<unsigned char> smaller = frame();
  glPopMatrix();
  EXPECT_NE(smaller, splitEachTime);
  const long long splitSmaller = phong.piecesSplit() - split;
  EXPECT_GT(splitSmaller, split / 8);
  EXPECT_LT(splitSmaller, split / 2);
  EXPECT_EQ(red(4, side / 2), 0);
  // Back to the first matrix: its pieces are still kept.
  EXPECT_EQ(frame(), splitEachTime);
  EXPECT_EQ(phong.piecesSplit(), split + splitSmaller);

  // A corner pulled in: new pieces, and the picture loses that corner.
  square.records[2].position = vector4(0.2f, 0.2f, 0, 1);
  const long long before = phong.piecesSplit();
  const std::vector<unsigned char> pulled = frame();
  EXPECT_GT(phong.piecesSplit(), before);
  EXPECT_NE(pulled, splitEachTime);
  EXPECT_EQ(red(side - 3, side - 3), 0);
}

TEST_F(PhongDrawing, AShapeOverItsBudgetIsDrawnCoarserWithOneLineAndNotKept) {
  patch square;
  phongShader full;
  square.draw(full);
  const std::vector<unsigned char> fine = picture();
  const long long needed = full.piecesDrawn();

  phongShader phong;
  phong.budget = needed / 4;
  auto frame = [&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return testsupport::captureStdout([&] { square.draw(phong); });
  };
  EXPECT_EQ(frame(),
            "Phong shading split a shape into " + std::to_string(needed / 4) +
                " pieces in one frame, the most it may: the rest of it is drawn in larger pieces\n");
  EXPECT_LT(phong.piecesDrawn(), needed / 2);
  EXPECT_NE(picture(), fine);
  // Said once; split again every frame, since the next may have the budget it needs.
  const long long split = phong.piecesSplit();
  EXPECT_EQ(frame(), "");
  EXPECT_EQ(phong.piecesSplit(), 2 * split);
  phong.budget = needed;
  EXPECT_EQ(frame(), "");
  EXPECT_EQ(picture(), fine);
}

TEST_F(PhongDrawing, PiecesDrawnInBatchesMakeTheSamePicture) {
  patch square;
  phongShader whole;
  square.draw(whole);
  const std::vector<unsigned char> inOne = picture();

  // Every triangle's pieces drawn on their own, through both ways in.
  phongShader batched;
  batched.batchLimit = 1;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  square.draw(batched);
  EXPECT_EQ(picture(), inOne);
  EXPECT_EQ(batched.piecesDrawn(), whole.piecesDrawn());
  // Not kept: the next frame splits again.
  square.draw(batched);
  EXPECT_EQ(batched.piecesSplit(), 2 * whole.piecesDrawn());

  vector4 positions[4], normals[4];
  for (int i = 0; i < 4; ++i) {
    positions[i] = square.records[i].position;
    normals[i] = square.records[i].normal;
  }
  auto polygon = [&](phongShader& s) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    s.begin();
    s.drawPolygon(4, positions, normals, up, nullptr);
    s.end();
    return picture();
  };
  phongShader polygonWhole, polygonBatched;
  polygonBatched.batchLimit = 1;
  EXPECT_EQ(polygon(polygonBatched), polygon(polygonWhole));
  EXPECT_EQ(polygonBatched.piecesDrawn(), polygonWhole.piecesDrawn());
}

TEST_F(PhongDrawing, DrawPolygonSplitsTheFanAndLeavesNoClientArrayBehind) {
  patch square;
  vector4 positions[4], normals[4], texCoords[4];
  for (int i = 0; i < 4; ++i) {
    positions[i] = square.records[i].position;
    normals[i] = square.records[i].normal;
    texCoords[i] = square.records[i].texCoord;
  }
  phongShader phong;
  phong.begin();
  phong.drawPolygon(4, positions, normals, up, texCoords);
  phong.end();
  EXPECT_GT(red(side / 2, side / 2), 240);
  EXPECT_GT(phong.piecesDrawn(), 2 * 4 * 4 * 4 * 4 - 1);
  for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY})
    EXPECT_EQ(glIsEnabled(array), GL_FALSE) << array;
}

TEST_F(PhongDrawing, TexturedPhongCarriesTheTextureCoordinatesToThePieces) {
  testsupport::TempDir dir;
  // Left half red, right half blue.
  image picture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) picture.setPixel(x, y, x < 8 ? 0xFFFF0000u : 0xFF0000FFu);
  ASSERT_EQ(picture.write(dir.file("halves.bmp").c_str()), 1);
  // File names are read in lower case: the texture is named relative to the folder.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  namedTextures::clear();
  tokenReader reader;
  ASSERT_TRUE(reader.open(dir.write("block.vsc", "texturedphong texture halves.bmp blend replace end next").c_str()));
  std::unique_ptr<shader> made(createShader(reader));
  auto* textured = dynamic_cast<texturedPhongShader*>(made.get());
  ASSERT_NE(textured, nullptr);
  char word[64];
  reader.readWord(word);
  EXPECT_STREQ(word, "next");

  patch square;
  vector4 positions[4], normals[4], texCoords[4];
  for (int i = 0; i < 4; ++i) {
    positions[i] = square.records[i].position;
    normals[i] = square.records[i].normal;
    texCoords[i] = square.records[i].texCoord;
  }
  testsupport::captureStdout([&] {
    textured->begin();
    textured->drawPolygon(4, positions, normals, up, texCoords);
    textured->end();
  });
  EXPECT_GT(textured->piecesDrawn(), 2 * 4 * 4 * 4 * 4 - 1);
  unsigned char left[4] = {}, right[4] = {};
  glReadPixels(side / 4, side / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
  glReadPixels(3 * side / 4, side / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
  EXPECT_GT(left[0], 200);
  EXPECT_LT(left[2], 50);
  EXPECT_LT(right[0], 50);
  EXPECT_GT(right[2], 200);
  EXPECT_EQ(glIsEnabled(GL_TEXTURE_COORD_ARRAY), GL_FALSE);
  made.reset();
  std::filesystem::current_path(previous);
}

TEST(PhongType, PhongHasNoBlock) {
  testsupport::TempDir dir;
  tokenReader reader;
  ASSERT_TRUE(reader.open(dir.write("block.vsc", "phong end").c_str()));
  std::unique_ptr<shader> made(createShader(reader));
  EXPECT_EQ(typeid(*made), typeid(phongShader));
  char word[64];
  reader.readWord(word);
  EXPECT_STREQ(word, "end");
}

}  // namespace
