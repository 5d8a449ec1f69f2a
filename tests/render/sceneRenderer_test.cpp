/*
 * Exercises how a scene turns its view settings into a camera, a picture size and matrices, and
 * how frames, saved pictures and depth maps are then drawn. The settings arithmetic is tested on a
 * bare scene, while tests that need OpenGL run on the RenderTest fixture with its scene, window
 * and application. A shape that records its calls stands in for real geometry, so the order of
 * preparing and drawing can be compared as text. The matrix stacks are shared by everything that
 * draws, so a test that pushes on them must pop again.
 */
#include <GL/glew.h>
#include <GL/glu.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/DrawingStacks.h"
#include "imagefile/image.h"
#include "render/RenderFixture.h"
#include "render/sceneCamera.h"
#include "shapes/ShapeTesting.h"
#include "support/ErrorCapture.h"

using rendertest::RenderTest;
using testing::MatchesRegex;

namespace {

// Compares in storage order. What glGetFloatv returns runs column by column, so this works only
// while data() is laid out the same way. The tolerance is absolute, not scaled to the size of the
// elements.
void expectMatrixNear(const matrix& actual, const float* expected, const char* what) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.data()[i], expected[i], 1e-5f) << what << " element " << i;
}

void expectMatrixNear(const matrix& actual, const matrix& expected, const char* what) {
  expectMatrixNear(actual, expected.data(), what);
}

// The coordinates may be off by rounding, but w must match exactly.
void expectPoint(const vector4& p, float x, float y, float z, float w) {
  EXPECT_NEAR(p.x, x, 1e-5f);
  EXPECT_NEAR(p.y, y, 1e-5f);
  EXPECT_NEAR(p.z, z, 1e-5f);
  EXPECT_EQ(p.w, w);
}

// A shape that draws nothing but notes how it was called.
class watchedShape : public shapetest::boxShape {
 public:
  explicit watchedShape(const char* name = "watched") : boxShape(name) {}
  // The note is made before the base class runs, so events shows the order of the calls
  // themselves.
  void prepare() override {
    events += "prepare ";
    boxShape::prepare();
  }
  void unprepare() override {
    events += "unprepare ";
    boxShape::unprepare();
  }
  // The base class runs first, and the depth is read before the faulty push, so stackDepthSeen
  // never includes the shape's own stray matrix from this call.
  void drawGeometry() override {
    boxShape::drawGeometry();
    events += "draw ";
    stackDepthSeen = modelMatrixStack.count();
    if (leavesAMatrix) modelMatrixStack.push(matrix(4, 4, 7.0f));  // a faulty shape
  }
  // Each call adds one word and a blank, so a whole sequence is checked by one comparison, such as
  // "unprepare prepare draw " with its final blank.
  std::string events;
  // Stays -1 until the shape is drawn, which no real depth can be.
  int stackDepthSeen = -1;
  bool leavesAMatrix = false;
};

TEST(SceneCamera, DefaultsGiveTheWindowsFieldOfView) {
  scene s;
  applyDerivedViewSettings(s);
  // The default window reaches 1 to each side of the centre and the camera is 5 away: 2 * atan(1 /
  // 5) is about 22.62 degrees.
  EXPECT_NEAR(s.fov, 22.62f, 0.005f);
  EXPECT_FLOAT_EQ(s.aspect, 1);
  expectPoint(s.camera, 0, 0, 5, 1);
  EXPECT_EQ(s.nearDistance, 5);
  EXPECT_EQ(s.farDistance, 1000000);
}

// The camera lies beyond the view point, on the line from the point of interest, by the size of
// the eye distance. That same size becomes the near distance.
TEST(SceneCamera, AViewPointAndEyeDistancePlaceTheCameraOnce) {
  struct Case {
    float view[3];
    float eye;
    vector4 interest;
    vector4 camera;
    float nearDistance;
  };
  // In the first case the view point at z = 2 plus 3 gives z = 5; an eye distance of -3 gives the
  // same, as its sign is dropped. In the third the line from (1, 0, 1) to (1, 4, 1) points up, so
  // 2 more ends at y = 6.
  for (const Case& c : {Case{{0, 0, 2}, 3, vector4(0, 0, 0, 1), vector4(0, 0, 5, 1), 3},
                        Case{{0, 0, 2}, -3, vector4(0, 0, 0, 1), vector4(0, 0, 5, 1), 3},
                        Case{{1, 4, 1}, 2, vector4(1, 0, 1, 1), vector4(1, 6, 1, 1), 2}}) {
    scene s;
    std::copy(c.view, c.view + 3, s.viewPoint);
    s.eyeDistance = c.eye;
    s.interest = c.interest;
    s.viewGiven = true;
    applyDerivedViewSettings(s);
    expectPoint(s.camera, c.camera.x, c.camera.y, c.camera.z, 1);
    EXPECT_EQ(s.nearDistance, c.nearDistance);
    EXPECT_FALSE(s.viewGiven);
    // The near plane through the view point: the window of (-1, -1, 1, 1) there.
    EXPECT_NEAR(s.fov, 2 * std::atan(1 / c.nearDistance) * 180 / matrix::pi, 1e-4f);
    // Moves the camera by hand after the view point is used up. Were viewGiven still set, the
    // second call would put it back, to (0, 0, 5) in the first case.
    s.camera = vector4(9, 9, 9, 1);
    applyDerivedViewSettings(s);
    expectPoint(s.camera, 9, 9, 9, 1);  // used once
  }
}

// With fovGiven set the angle is not derived from the window, which would give 22.62 here, and the
// aspect of 2 stays although the default window is square.
TEST(SceneCamera, AGivenFieldOfViewIsKept) {
  scene s;
  s.fov = 45;
  s.fovGiven = true;
  s.aspect = 2;
  applyDerivedViewSettings(s);
  EXPECT_EQ(s.fov, 45);
  EXPECT_EQ(s.aspect, 2);
}

// The longer side of the window gets the full resolution and the shorter its share, with fractions
// cut off. With a field of view but no window, the window is shrunk to the aspect; with both, the
// window wins and the aspect follows it.
TEST(SceneCamera, PictureSizeFollowsTheWindowAtTheResolution) {
  struct Case {
    const char* what;
    bool fovGiven;
    float aspect;
    bool windowGiven;
    float window[4];
    int resolution;
    int width, height;
    float windowAfter[4];
    float aspectAfter;
  };
  // For example, aspect 2 halves the window's height to -0.5 to 0.5, and 400 / 2 gives 200 rows. A
  // 3 by 1 window at 100 gives 33.3, cut to 33. The window without extent must yield a width of 0
  // rather than fail on a division.
  const Case cases[] = {
      {"defaults", false, 1, false, {-1, -1, 1, 1}, 400, 400, 400, {-1, -1, 1, 1}, 1},
      {"fov and wide aspect", true, 2, false, {-1, -1, 1, 1}, 400, 400, 200, {-1, -0.5f, 1, 0.5f}, 2},
      {"fov and tall aspect", true, 0.5f, false, {-1, -1, 1, 1}, 400, 200, 400, {-0.5f, -1, 0.5f, 1}, 0.5f},
      {"wide window", false, 1, true, {-2, -1, 2, 1}, 400, 400, 200, {-2, -1, 2, 1}, 1},
      {"fov with a window", true, 1, true, {-1, -1, 3, 1}, 400, 400, 200, {-1, -1, 3, 1}, 2},
      {"truncated", false, 1, true, {0, 0, 3, 1}, 100, 100, 33, {0, 0, 3, 1}, 1},
      {"window of no extent", false, 1, true, {0, 0, 0, 0}, 400, 0, 400, {0, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    scene s;
    s.fovGiven = c.fovGiven;
    s.aspect = c.aspect;
    s.windowGiven = c.windowGiven;
    std::copy(c.window, c.window + 4, s.window);
    s.resolution = c.resolution;
    // Starts at sizes no case expects, so a value left unset is noticed.
    int width = -1, height = -1;
    pictureSize(s, width, height);
    EXPECT_EQ(width, c.width) << c.what;
    EXPECT_EQ(height, c.height) << c.what;
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s.window[i], c.windowAfter[i]) << c.what << " window " << i;
    EXPECT_FLOAT_EQ(s.aspect, c.aspectAfter) << c.what;
  }
}

TEST_F(RenderTest, ProjectionAndViewingMatricesAreThoseOfGlu) {
  struct Projection {
    float fov, aspect, nearDistance, farDistance;
  };
  for (Projection p : {Projection{22.62f, 1, 5, 1000000}, Projection{45, 2, 0.5f, 100}, Projection{90, 0.75f, 1, 10}}) {
    glMatrixMode(GL_PROJECTION);
    // gluPerspective multiplies onto the current matrix, so without the identity each round would
    // carry the one before it.
    glLoadIdentity();
    gluPerspective(p.fov, p.aspect, p.nearDistance, p.farDistance);
    float expected[16];
    glGetFloatv(GL_PROJECTION_MATRIX, expected);
    expectMatrixNear(perspective(p.fov, p.aspect, p.nearDistance, p.farDistance), expected, "perspective");
  }
  struct View {
    vector4 camera, interest, up;
  };
  // The third camera looks almost straight down and therefore takes z as up, since y would be
  // nearly parallel to its view. The last has an up vector that is neither of unit length nor at
  // right angles to the view, which lookAt must put right as gluLookAt does.
  for (const View& v : {View{vector4(0, 0, 5, 1), vector4(0, 0, 0, 1), vector4(0, 1, 0, 0)},
                        View{vector4(3, -2, 7, 1), vector4(1, 1, 0, 1), vector4(0, 1, 0, 0)},
                        View{vector4(0, 10, 0.1f, 1), vector4(0, 0, 0, 1), vector4(0, 0, 1, 0)},
                        View{vector4(-4, 1, -4, 1), vector4(2, 0, 1, 1), vector4(1, 1, 1, 0)}}) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(v.camera.x, v.camera.y, v.camera.z, v.interest.x, v.interest.y, v.interest.z, v.up.x, v.up.y, v.up.z);
    float expected[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, expected);
    expectMatrixNear(lookAt(v.camera, v.interest, v.up), expected, "lookAt");
  }
}

TEST_F(RenderTest, AFrameSetsTheCameraOfTheSettingsAndKeepsItsMatrices) {
  // The view point at z = 2 and the eye distance 3 put the camera at z = 5 with the near plane 3
  // away, the numbers used in the matrices below.
  run("sphere ball end\nview 0 0 2 eye 3\nbackgroundcolor 0.5 0 0\ndraw ball\n");
  expectPoint(theScene->camera, 0, 0, 5, 1);
  EXPECT_EQ(theScene->nearDistance, 3);
  matrix p = perspective(theScene->fov, 1, 3, 1000000);
  matrix v = lookAt(vector4(0, 0, 5, 1), vector4(0, 0, 0, 1), vector4(0, 1, 0, 0));
  float projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  expectMatrixNear(p, projection, "GL projection");
  expectMatrixNear(theScene->viewMatrix, v, "viewMatrix");
  // The order matters: the view is applied to a point first, then the projection.
  expectMatrixNear(theScene->projectionViewMatrix, p * v, "projectionViewMatrix");
  // A default matrix is the identity, which the inverse times the view must give.
  expectMatrixNear(theScene->inverseViewMatrix * v, matrix(), "inverseViewMatrix");
  // Drawn into the window at its size, cleared to the background.
  int box[4];
  glGetIntegerv(GL_VIEWPORT, box);
  EXPECT_EQ(box[2], 200);
  EXPECT_EQ(box[3], 200);
  float clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_FLOAT_EQ(clear[0], 0.5f);
  // Target -1 is the window itself; pBuffers count from 0.
  EXPECT_EQ(window.target(), -1);
}

TEST_F(RenderTest, AFrameLeavesTheMatrixStacksAsItFoundThem) {
  watchedShape shape;
  shape.leavesAMatrix = true;
  theScene->currentShape = &shape;
  matrix marker;
  marker.setTranslate(1, 2, 3);
  // The marker tells whether the entry on top afterwards is the same one, which equal counts alone
  // would not show.
  modelMatrixStack.push(marker);
  normalMatrixStack.push(marker);
  int models = modelMatrixStack.count();
  int normals = normalMatrixStack.count();
  testsupport::captureStdout([&] { theScene->drawFrame(true, ""); });
  EXPECT_EQ(shape.draws, 1);
  // The marker is not among the two, so the frame does not build on the entries it found.
  EXPECT_EQ(shape.stackDepthSeen, 2);  // the frame's identity and the shape's own matrix
  EXPECT_EQ(modelMatrixStack.count(), models);
  EXPECT_EQ(normalMatrixStack.count(), normals);
  // Row 0 and row 2 of the last column hold the marker's x and z shifts, 1 and 3.
  EXPECT_EQ(modelMatrixStack.top()(0, 3), 1);
  EXPECT_EQ(modelMatrixStack.top()(2, 3), 3);
  modelMatrixStack.pop();
  normalMatrixStack.pop();
}

TEST_F(RenderTest, EveryDrawnFrameSaysHowLongItTook) {
  watchedShape shape;
  theScene->currentShape = &shape;
  std::string printed = testsupport::captureStdout([&] {
    for (int i = 0; i < 3; ++i) theScene->drawFrame(true, "");
  });
  // The expression must match all of the output, so a fourth line or any other message fails too.
  EXPECT_THAT(printed, MatchesRegex("(Draw took [0-9][-+.e0-9]*\n){3}"));

  // Without a shape, or while the drawing area is being resized, a frame only clears.
  theScene->resizing = true;
  printed = testsupport::captureStdout([&] { theScene->drawFrame(true, ""); });
  // Cleared before the shape is taken away, so that the next frame has only the missing shape as
  // its reason not to draw.
  theScene->resizing = false;
  theScene->currentShape = nullptr;
  printed += testsupport::captureStdout([&] { theScene->drawFrame(true, ""); });
  EXPECT_EQ(printed, "");
  EXPECT_EQ(shape.draws, 3);
}

TEST_F(RenderTest, AFrameWithoutLightsIsLitByOneWhiteLightForGood) {
  watchedShape shape;
  theScene->currentShape = &shape;
  testsupport::captureStdout([&] { theScene->drawFrame(true, ""); });
  // The light stays in the scene's own list after the frame, so later frames find one light and
  // not none. An ASSERT, as lights[0] is read next.
  ASSERT_EQ(theScene->lightCount, 1);
  const lightRecord& light = theScene->lights[0];
  EXPECT_EQ(std::vector<float>(light.position, light.position + 4), (std::vector<float>{50, 100, 50, 1}));
  EXPECT_EQ(std::vector<float>(light.color, light.color + 4), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(light.spotCutoff, 180);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
  GLint twoSided = 0, localViewer = 0;
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
  EXPECT_TRUE(twoSided);
  EXPECT_TRUE(localViewer);
  // Given in world coordinates: OpenGL keeps it in eye coordinates, V times the position.
  float eye[4];
  glGetLightfv(GL_LIGHT0, GL_POSITION, eye);
  // OpenGL transforms a light's position by the modelview matrix current when it is set, so the
  // frame must load the view before it sets the lights.
  vector4 expected = theScene->viewMatrix.transformPoint(vector4(50, 100, 50, 1));
  EXPECT_NEAR(eye[0], expected.x, 1e-3f);
  EXPECT_NEAR(eye[1], expected.y, 1e-3f);
  EXPECT_NEAR(eye[2], expected.z, 1e-3f);
}

TEST_F(RenderTest, FittedDrawingResizesFirstAndRepaintsMeanwhileOnlyClear) {
  watchedShape shape;
  theScene->currentShape = &shape;
  theScene->fov = 45;
  theScene->fovGiven = true;
  theScene->aspect = 2;
  // Makes the application ask for a repaint in the middle of the fitting, when resizing is set and
  // the shape must not be drawn.
  application.repaintWhileFitting = true;
  std::string printed = testsupport::captureStdout([&] { theScene->drawScene(true, "", true); });
  ASSERT_EQ(application.fits.size(), 1u);
  // Aspect 2 at the default resolution gives 400 by 200, and the size is asked for before the
  // shape is prepared or drawn.
  EXPECT_EQ(application.fits[0].width, 400);
  EXPECT_EQ(application.fits[0].height, 200);
  EXPECT_TRUE(application.fits[0].resizing);
  EXPECT_FALSE(theScene->resizing);
  EXPECT_EQ(shape.events, "unprepare prepare draw ");  // nothing drawn by the repaint
  EXPECT_THAT(printed, MatchesRegex("Draw took [^\n]+\n"));
  EXPECT_EQ(window.target(), -1);

  // Without fitting no further size is asked for, but the shape is still prepared anew.
  shape.events.clear();
  testsupport::captureStdout([&] { theScene->drawScene(true, "", false); });
  EXPECT_EQ(application.fits.size(), 1u);
  EXPECT_EQ(shape.events, "unprepare prepare draw ");
}

TEST_F(RenderTest, DrawingToAFileGoesThroughPBufferZeroAtThePictureSize) {
  watchedShape shape;
  theScene->currentShape = &shape;
  theScene->resolution = 120;
  testsupport::captureStdout([&] { theScene->renderToFile("frame.bmp"); });
  EXPECT_EQ(window.target(), 0);
  EXPECT_EQ(window.currentWidth(), 120);
  EXPECT_EQ(window.currentHeight(), 120);
  EXPECT_EQ(shape.events, "draw ");  // not prepared again
  image saved;
  ASSERT_EQ(saved.readBMP("frame.bmp"), 1);
  EXPECT_EQ(saved.width, 120);

  // A picture that cannot be had draws and saves nothing.
  theScene->resolution = 0;
  testing::internal::CaptureStderr();
  testsupport::captureStdout([&] { theScene->renderToFile("none.bmp"); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Couldn't create pBuffer of 0 x 0: a pBuffer needs at least one pixel each way\n");
  EXPECT_EQ(shape.draws, 1);
  EXPECT_FALSE(std::filesystem::exists("none.bmp"));
}

TEST_F(RenderTest, ADepthMapRecordsTheTransformationItWasDrawnWith) {
  watchedShape shape;
  theScene->currentShape = &shape;
  theScene->camera = vector4(0, 4, 4, 1);
  theScene->fov = 30;
  theScene->nearDistance = 2;
  theScene->farDistance = 50;
  theScene->renderDepthMap(2, 300, 200);
  EXPECT_EQ(window.target(), 2);
  // The sizes asked for are rounded up to powers of two: 300 becomes 512 and 200 becomes 256.
  EXPECT_EQ(window.pBufferWidth(2), 512);
  EXPECT_EQ(window.pBufferHeight(2), 256);
  // The aspect comes from the size asked for, 300 / 200 = 1.5, and not from the pBuffer, whose 512
  // by 256 would give 2.
  matrix expected =
      perspective(30, 1.5f, 2, 50) * lookAt(vector4(0, 4, 4, 1), vector4(0, 0, 0, 1), vector4(0, 1, 0, 0));
  expectMatrixNear(window.pBufferMatrix(2), expected, "pBuffer matrix");
  expectMatrixNear(theScene->projectionViewMatrix, expected, "projectionViewMatrix");
  EXPECT_EQ(theScene->fov, 30);  // the stored settings, not derived ones
  EXPECT_EQ(shape.draws, 1);
  // Starts at 1 so that a query that wrote nothing would fail. Ordinary frames light both sides; a
  // depth map does not.
  GLint twoSided = 1;
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
  EXPECT_FALSE(twoSided);

  // A shape named in the parameters is prepared first.
  watchedShape other("other");
  // This shape was never made the scene's current one, so its events can come only from
  // params.drawn.
  renderViewParams params;
  params.drawn = &other;
  params.target = 3;
  params.width = params.height = 64;
  params.camera = vector4(0, 0, 3, 1);
  params.interest = vector4(0, 0, 0, 1);
  params.up = vector4(0, 1, 0, 0);
  params.fov = 40;
  params.nearDistance = 1;
  params.farDistance = 10;
  theScene->renderView(params);
  EXPECT_EQ(other.events, "unprepare prepare draw ");
  EXPECT_EQ(window.pBufferWidth(3), 64);

  // Asked not to, it draws the shape as it was last prepared.
  other.events.clear();
  params.prepareDrawn = false;
  theScene->renderView(params);
  EXPECT_EQ(other.events, "draw ");
}

// A depth map whose pBuffer cannot be made must not land in whatever target is current
// (here the picture of a "save"), nor give that target its transformation.
TEST_F(RenderTest, ADepthMapThatCannotBeMadeDrawsNothing) {
  watchedShape shape;
  theScene->currentShape = &shape;
  theScene->resolution = 64;
  testsupport::captureStdout([&] { theScene->renderToFile(""); });
  // Drawing to a file leaves pBuffer 0 current, the target a failed depth map could wrongly draw
  // into.
  ASSERT_EQ(window.target(), 0);
  ASSERT_EQ(shape.draws, 1);
  testing::internal::CaptureStderr();
  // 1 << 20 is 1048576 pixels across, too wide for a pBuffer, so making it fails.
  theScene->renderDepthMap(1, 1 << 20, 16);
  std::string complaint = testing::internal::GetCapturedStderr();
  EXPECT_THAT(complaint, testing::StartsWith("Couldn't create pBuffer of 1048576 x 16: "));
  EXPECT_EQ(shape.draws, 1);
  EXPECT_FALSE(window.hasPBuffer(1));
  expectMatrixNear(window.pBufferMatrix(0), matrix(), "the saved picture's matrix");
}

TEST(ShaderFunctions, TheHelperFilesAreReadWholeWhenThere) {
  testsupport::TempDir dir;
  rendertest::workingDirectory cwd(dir.path());
  // The length of 19 is needed: 14 characters up to the line break, the zero and the 4 of "tail".
  // Without it the string would end at the zero, and a reader that stops there would go unnoticed.
  const std::string vertexText("vec4 shade();\n\0tail", 19);
  dir.write("ShaderFunctions.vert", vertexText);
  scene s;
  std::string printed = testsupport::captureStdout([&] { s.loadShaderFunctions(); });
  EXPECT_EQ(printed, "Unable to open file with global fragment shader functions: ShaderFunctions.frag\n");
  ASSERT_TRUE(s.vertexFunctions);
  EXPECT_EQ(*s.vertexFunctions, vertexText);
  EXPECT_FALSE(s.fragmentFunctions);

  // The scene still holds the text of the first load, so the second must drop it when the file is
  // gone.
  std::filesystem::remove(dir.file("ShaderFunctions.vert"));
  std::filesystem::create_directory(dir.file("ShaderFunctions.frag"));  // not a file
  printed = testsupport::captureStdout([&] { s.loadShaderFunctions(); });
  EXPECT_EQ(printed,
            "Unable to open file with global vertex shader functions: ShaderFunctions.vert\n"
            "Unable to open file with global fragment shader functions: ShaderFunctions.frag\n");
  EXPECT_FALSE(s.vertexFunctions);
}

// A bare scene has no window to draw into, so each of these calls must return before it draws,
// prints or makes a file.
TEST(SceneWithoutWindow, DrawsAndSavesNothing) {
  testsupport::TempDir dir;
  rendertest::workingDirectory cwd(dir.path());
  scene s;
  watchedShape shape;
  s.currentShape = &shape;
  std::string printed = testsupport::captureStdout([&] {
    s.drawFrame(true, "a.bmp");
    s.renderToFile("b.bmp");
    s.renderDepthMap(0, 16, 16);
    s.saveDepthImage("c.bmp");
  });
  EXPECT_EQ(printed, "");
  EXPECT_EQ(shape.draws, 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace

namespace {

// A scene file's file names keep their capitals: an include, a texture and the pictures
// it saves are found and made under the names it writes, while its keywords stay blind
// to case. Lower-cased, none of these names would be found.
TEST_F(RenderTest, FileNamesInASceneKeepTheirCapitals) {
  // Made relative to the working directory, while the scene files are written through dir, so the
  // two must be the same folder.
  std::filesystem::create_directories("Parts");
  std::filesystem::create_directories("Pics");
  std::filesystem::create_directories("Out");
  image sky(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) sky.setPixel(x, y, 0xFF3366CC);
  // The texture and the include must exist before the scene is opened, since they are read while
  // it loads.
  ASSERT_EQ(sky.write("Pics/Sky.BMP"), 1);
  dir.write("Parts/Ball.VSC", "Sphere Ball Resolution 8\n  Shader Texture Texture Pics/Sky.BMP End\nEND\n");
  std::string path =
      dir.write("scene.vsc", "RES 32\nInclude Parts/Ball.VSC\nSAVE Ball Out/Pic.BMP\nSaveZ Ball Out/Depth.Bmp\n");
  std::string printed;
  EXPECT_EQ(testsupport::errorOf([&] { theScene->openFile(path.c_str()); }, &printed), "");
  EXPECT_THAT(printed, testing::HasSubstr("loaded in "));
  EXPECT_THAT(printed, testing::Not(testing::HasSubstr("Warning")));
  EXPECT_EQ(theScene->picturesNotMade, 0);
  image saved;
  EXPECT_EQ(saved.read("Out/Pic.BMP"), 1);
  // A width of 32 shows that the upper-case "RES 32" was understood as the resolution.
  EXPECT_EQ(saved.width, 32);
  EXPECT_EQ(saved.read("Out/Depth.Bmp"), 1);
  // Needs a file system that tells capitals apart; on one that does not, "out" would be found as
  // "Out" and this would fail.
  EXPECT_FALSE(std::filesystem::exists("Out/pic.bmp") || std::filesystem::exists("out"));
}

}  // namespace
