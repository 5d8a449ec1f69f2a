// The drawing protocol against a real OpenGL context (run under scripts/with-display.sh).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ShapeTesting.h"
#include "geometry/DrawingStacks.h"
#include "support/GLContextFixture.h"
#include "shaders/gouraudShader.h"
#include "shapes/selectionNames.h"
#include "shapes/sphere.h"

namespace {

using shapetest::boxShape;
using shapetest::readShape;
using shapetest::sceneText;

// A shader that only writes down what is asked of it.
class recordingShader : public shader {
 public:
  // The log is held by reference, so it must be declared before the shader and outlive it.
  recordingShader(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
  void begin() override { log.push_back(name + ".begin"); }
  void end() override { log.push_back(name + ".end"); }
  void inheritHook() override { log.push_back(name + ".inherit"); }
  void drawPolygon(int, const vector4*, const vector4*, vector4, const vector4*) override {}
  // Draws nothing, but reads the cull mode in force at the time of the call. "front" in the log
  // means front faces were culled, so the inside of a closed shape would be showing.
  void drawTriangles(int vertexCount, int triangleCount, const vertexRecord*, GLuint vertexBuffer, const int*,
                     GLuint indexBuffer, const vector4*) override {
    GLint culled = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &culled);
    log.push_back(name + ".triangles " + std::to_string(triangleCount) + (culled == GL_FRONT ? " front" : " back"));
    buffers.push_back({vertexBuffer, indexBuffer});
  }
  std::string name;
  // Shared by the recorders of a test, so that the order of events between different shaders can
  // be checked.
  std::vector<std::string>& log;
  std::vector<std::pair<GLuint, GLuint>> buffers;
};

// A shape whose geometry is its children, and a hook that runs while it is drawn.
class groupShape : public boxShape {
 public:
  using boxShape::boxShape;
  // The hook runs before the children, so it sees the state this shape has set up and nothing a
  // child has done. Children are drawn inside the parent's own draw, which is what nests the
  // stacks.
  void drawGeometry() override {
    if (whileDrawn) whileDrawn();
    for (shape* child : children) child->draw();
  }
  // Plain pointers that are not freed here; the shapes must live until drawing is over.
  std::vector<shape*> children;
  std::function<void()> whileDrawn;
};

// Gives each test a 64 by 64 viewport with identity matrices, so coordinates from -1 to 1 span the
// window.
class ShapeDrawing : public testsupport::GLContextFixture<::testing::Test, 64> {
 protected:
  void SetUp() override {
    GLContextFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // OpenGL calls below would go on after it.
    if (HasFatalFailure()) return;
    initDrawingStacks();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, 64, 64);
  }
  void TearDown() override { deleteAllShapes(); }
};

matrix glModelview() {
  matrix m(4, 4);
  // OpenGL writes 16 floats column by column straight into the matrix's storage.
  glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
  return m;
}

// A tolerance of 0 asks for exactly equal elements.
void expectMatrixNear(const matrix& a, const matrix& b, float tolerance, const char* what) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.data()[i], b.data()[i], tolerance) << what << " element " << i;
}

TEST_F(ShapeDrawing, NestedShadersAndStacksUnwind) {
  std::vector<std::string> log;
  recordingShader outerShader("outer", log), innerShader("inner", log);
  groupShape outer("outer"), inner("inner"), plain("plain");
  boxShape leaf("leaf");
  // The tree is outer { inner { leaf }, plain }; leaf and plain have no shader of their own and
  // inherit the one around them.
  outer.ownShader = &outerShader;
  inner.ownShader = &innerShader;
  outer.children = {&inner, &plain};
  inner.children = {&leaf};
  outer.translation[0] = 3;
  inner.scale[1] = 2;

  ASSERT_EQ(modelMatrixStack.count(), 1);
  ASSERT_EQ(normalMatrixStack.count(), 1);
  ASSERT_EQ(shaderStack.count(), 1);
  int depthSeenByLeaf = 0;
  // Depth 2 is the default shader plus outer's. A count of 3 would mean that inner's had not been
  // popped before its sibling was drawn.
  plain.whileDrawn = [&] { depthSeenByLeaf = shaderStack.count(); };

  outer.draw();

  // leaf triggers inner.inherit. Once inner has ended, outer begins a second time, because inner's
  // begin and end replaced its state, and only then can plain inherit it. There is no outer.end
  // before inner.begin.
  const std::vector<std::string> expected = {"outer.begin", "inner.begin",   "inner.inherit", "inner.end",
                                             "outer.begin", "outer.inherit", "outer.end"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(depthSeenByLeaf, 2);
  EXPECT_EQ(leaf.draws, 1);
  EXPECT_EQ(modelMatrixStack.count(), 1);
  EXPECT_EQ(normalMatrixStack.count(), 1);
  ASSERT_EQ(shaderStack.count(), 1);
  EXPECT_EQ(shaderStack.top(), defaultGouraudShader());
  expectMatrixNear(modelMatrixStack.top(), matrix(4, 4, 1.0f), 0, "bottom model matrix");
  expectMatrixNear(glModelview(), matrix(4, 4, 1.0f), 0, "GL modelview");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// An error report that unwinds out of a shape's drawing (as it does while the program
// watches its scene file, which then goes on) leaves no shader, matrix or OpenGL stack
// deeper than before the frame: the next scene is drawn through its own shaders.
TEST_F(ShapeDrawing, AnErrorUnwindingOutOfTheDrawingLeavesTheStacksAsTheyWere) {
  // A local type, so that no other exception can satisfy the check.
  struct reportedError {};
  std::vector<std::string> log;
  recordingShader outerShader("outer", log), innerShader("inner", log);
  groupShape outer("outer"), inner("inner"), failing("failing");
  outer.ownShader = &outerShader;
  inner.ownShader = &innerShader;
  outer.children = {&inner};
  inner.children = {&failing};
  inner.translation[0] = 2;
  // Thrown at the innermost level, when both shaders have begun and inner's translation is already
  // applied.
  failing.whileDrawn = [] { throw reportedError{}; };

  auto depth = [](GLenum which) {
    GLint value = -1;
    glGetIntegerv(which, &value);
    return value;
  };
  // Depths are taken before drawing and compared later, so the test does not depend on what they
  // are to begin with.
  const GLint attributes = depth(GL_ATTRIB_STACK_DEPTH), modelview = depth(GL_MODELVIEW_STACK_DEPTH),
              names = depth(GL_NAME_STACK_DEPTH);
  // The second frame shows that the first left the stacks fit for drawing again.
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    // kept is constructed before the draw, so unwinding destroys it before the exception is
    // caught, and the checks below see the restored stacks.
    EXPECT_THROW(
        {
          drawingStacksKept kept;
          outer.draw();
        },
        reportedError);
    ASSERT_EQ(shaderStack.count(), 1);
    EXPECT_EQ(shaderStack.top(), defaultGouraudShader());
    EXPECT_EQ(modelMatrixStack.count(), 1);
    EXPECT_EQ(normalMatrixStack.count(), 1);
    expectMatrixNear(modelMatrixStack.top(), matrix(4, 4, 1.0f), 0, "bottom model matrix");
    EXPECT_EQ(depth(GL_ATTRIB_STACK_DEPTH), attributes);
    EXPECT_EQ(depth(GL_MODELVIEW_STACK_DEPTH), modelview);
    EXPECT_EQ(depth(GL_NAME_STACK_DEPTH), names);
    expectMatrixNear(glModelview(), matrix(4, 4, 1.0f), 0, "GL modelview");
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShapeDrawing, CpuModelMatrixFollowsTheModelviewBelowTheCamera) {
  matrix camera;
  camera.setRotate(30, vector4(1, 1, 0));
  matrix shift;
  shift.setTranslate(0, -1, -10);
  // The rotation applies first and the shift second. The camera is loaded into OpenGL only, so the
  // model matrix stack starts without it.
  camera = shift * camera;
  glLoadMatrixf(camera.data());

  groupShape outer("outer");
  groupShape child("child");
  outer.children = {&child};
  outer.translation[0] = 1;
  outer.translation[1] = 2;
  outer.rotation[0] = 10;
  outer.rotation[1] = 20;
  outer.rotation[2] = 30;
  // The unequal scale factors 2, 1 and 0.5, with the shear below, make the normal matrix really
  // differ from the model matrix; under rotation alone the two would have equal 3x3 parts.
  outer.scale[0] = 2;
  outer.scale[2] = 0.5f;
  outer.userMatrix(0, 1) = 0.3f;  // a shear
  outer.userMatrix(2, 3) = 4;
  child.rotation[1] = -45;
  child.translation[2] = 1.5f;

  int checks = 0;
  auto check = [&] {
    ++checks;
    // Inside child, the top of the stack already combines outer's transform with child's own.
    matrix expected = camera * modelMatrixStack.top();
    expectMatrixNear(glModelview(), expected, 1e-4f, "modelview");
    // The normal matrix carries normals: it is the transpose of the model matrix's inverse.
    expectMatrixNear(normalMatrixStack.top() * modelMatrixStack.top().transpose(), matrix(4, 4, 1.0f), 1e-4f,
                     "normal matrix");
  };
  outer.whileDrawn = check;
  child.whileDrawn = check;
  outer.draw();
  // Guards against a pass in which the hooks never ran.
  EXPECT_EQ(checks, 2);
  // Exact equality fits a matrix that was saved and put back; undoing the transforms by their
  // inverses could leave rounding errors.
  expectMatrixNear(glModelview(), camera, 0, "restored modelview");
}

TEST_F(ShapeDrawing, StateChangedByAShapeIsRestored) {
  // parent (green, blending, alpha test) { red sphere with its own shader, probe }
  sceneText text("sphere red color 1 0 0 0.5 transparency off shader gouraud end");
  // red comes from the reader and is freed by TearDown, while parent and probe are locals.
  shape* red = readShape(text);
  groupShape parent("parent"), probe("probe");
  parent.diffuseGiven = true;
  parent.diffuse[0] = 0;
  parent.diffuse[1] = 1;
  parent.diffuse[2] = 0;
  // Both flags are set by hand, as reading "transparency on" would do.
  parent.transparencyGiven = parent.transparencyOn = true;
  parent.alphaTestOn = true;
  parent.alphaFunction = GL_GREATER;
  parent.children = {red, &probe};
  // The starting values are the opposite of what is expected, so a hook that never runs fails the
  // test.
  bool blendInProbe = false, alphaTestInProbe = false, lightingInProbe = true;
  float colorInProbe[4] = {};
  probe.whileDrawn = [&] {
    blendInProbe = glIsEnabled(GL_BLEND);
    alphaTestInProbe = glIsEnabled(GL_ALPHA_TEST);
    lightingInProbe = glIsEnabled(GL_LIGHTING);
    glGetFloatv(GL_CURRENT_COLOR, colorInProbe);
  };

  // Sets a known baseline that differs from what the shapes set, so leftovers show up in the
  // checks at the end.
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glColor4f(0.25f, 0.5f, 0.75f, 1);
  groupShape lone("lone");  // no geometry to draw, which is when the colour got lost
  lone.diffuseGiven = true;
  lone.diffuse[0] = 1;
  lone.draw();
  float color[4];
  glGetFloatv(GL_CURRENT_COLOR, color);
  EXPECT_FLOAT_EQ(color[0], 0.25f);
  EXPECT_FLOAT_EQ(color[1], 0.5f);

  parent.draw();

  // The probe sees what its parent set, not what its red sibling set before it.
  EXPECT_TRUE(blendInProbe);
  EXPECT_TRUE(alphaTestInProbe);
  EXPECT_FALSE(lightingInProbe);  // the gouraud shader's lighting went with the sphere
  EXPECT_FLOAT_EQ(colorInProbe[0], 0);
  EXPECT_FLOAT_EQ(colorInProbe[1], 1);
  // And nothing of the parent's is left afterwards.
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  glGetFloatv(GL_CURRENT_COLOR, color);
  EXPECT_FLOAT_EQ(color[0], 0.25f);
  EXPECT_FLOAT_EQ(color[1], 0.5f);
  EXPECT_FLOAT_EQ(color[2], 0.75f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShapeDrawing, SpecularRules) {
  struct specularCase {
    const char* attributes;
    float specular[4];
    float shininess;
  };
  const float untouched[4] = {0.1f, 0.2f, 0.3f, 1};
  // The specular colour takes effect only along with a shininess. Shininess without a colour gives
  // white, -1 gives black and leaves the exponent at 7, and 0 counts as a real value.
  const specularCase cases[] = {
      {"speccolor 0.5 0.25 0.125", {0.1f, 0.2f, 0.3f, 1}, 7},  // a colour alone changes nothing
      {"speccolor 0.5 0.25 0.125 specular 20", {0.5f, 0.25f, 0.125f, 1}, 20},
      {"specular 20", {1, 1, 1, 1}, 20},
      {"specular -1", {0, 0, 0, 1}, 7},
      {"specular 0 speccolor 0.5 0.5 0.5 0.5", {0.5f, 0.5f, 0.5f, 0.5f}, 0},
  };
  for (const specularCase& c : cases) {
    sceneText text(std::string("sphere s ") + c.attributes + " end");
    shape* s = readShape(text);
    // Saves the material so that one case cannot affect the next.
    glPushAttrib(GL_LIGHTING_BIT);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, untouched);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 7);
    s->applyMaterial();
    float specular[4], shininess;
    // Specular is read from the back and shininess from the front, so both faces are covered
    // although each value is queried once.
    glGetMaterialfv(GL_BACK, GL_SPECULAR, specular);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    glPopAttrib();
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(specular[i], c.specular[i]) << c.attributes << " component " << i;
    EXPECT_FLOAT_EQ(shininess, c.shininess) << c.attributes;
    // Each case reads a shape named s, so the previous one is removed first.
    deleteAllShapes();
  }
}

TEST_F(ShapeDrawing, SphereDrawsBothSidesInsideFirstFromBufferObjects) {
  std::vector<std::string> log;
  recordingShader recorder("r", log);
  sphere ball(vector4(0, 0, 0, 1), 0.5f, 3, "ball");
  ball.ownShader = &recorder;
  ball.draw();
  // Front faces are culled in the first pass and back faces in the second. From outside, the far
  // inner surface is therefore drawn before the near one, the order that blending needs.
  const std::vector<std::string> expected = {"r.begin", "r.triangles 36 front", "r.triangles 36 back", "r.end"};
  EXPECT_EQ(log, expected);
  ASSERT_EQ(recorder.buffers.size(), 2u);
  EXPECT_NE(ball.vertexBufferId, 0u);
  EXPECT_NE(ball.indexBufferId, 0u);
  EXPECT_EQ(recorder.buffers[0], std::make_pair(ball.vertexBufferId, ball.indexBufferId));
  EXPECT_TRUE(glIsBuffer(ball.vertexBufferId));
  GLint size = 0;
  glBindBuffer(GL_ARRAY_BUFFER, ball.vertexBufferId);
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  // A buffer left bound here would make later vertex pointers count as offsets into it.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // The size is in bytes, 96 for each vertex.
  EXPECT_EQ(size, ball.vertexCount * 96);
  GLuint first = ball.vertexBufferId;
  ball.draw();
  EXPECT_EQ(ball.vertexBufferId, first);  // made once, then reused
}

TEST_F(ShapeDrawing, SpherePixelsFromTheBufferObjects) {
  sceneText text("sphere ball radius 0.5 shader constant color 1 0 0 end");
  shape* ball = readShape(text);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  ball->draw();
  glDisable(GL_DEPTH_TEST);
  unsigned char centre[4] = {}, corner[4] = {};
  // With identity matrices a radius of 0.5 covers 16 pixels either side of the middle, 16 to 48,
  // so (32, 32) lies on the ball and (2, 2) on the background.
  glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
  glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  EXPECT_EQ(corner[0], 0);
  // The cast is valid because the block's type word is sphere.
  EXPECT_NE(static_cast<sphere*>(ball)->vertexBufferId, 0u);
}

TEST_F(ShapeDrawing, SelectionNamesMapBackToLiveShapes) {
  GLuint hits[64] = {};
  glSelectBuffer(64, hits);
  // The order matters: the buffer must be set before select mode is entered, and glInitNames is
  // ignored outside that mode.
  glRenderMode(GL_SELECT);
  glInitNames();
  std::uint32_t name = 0;
  {
    sphere ball(vector4(0, 0, 0, 1), 0.5f, 4, "ball");
    // Copied out because it is needed after the ball is gone.
    name = ball.selectionName;
    ball.draw();
    // Leaving select mode returns the number of hit records. A record holds the name count, the
    // smallest and largest depth, then the names, so the first name is hits[3].
    ASSERT_EQ(glRenderMode(GL_RENDER), 1);
    ASSERT_EQ(hits[0], 1u);  // one name on the stack for the hit
    EXPECT_EQ(hits[3], name);
    EXPECT_EQ(shapeForSelectionName(hits[3]), &ball);
    sphere other(vector4(0, 0, 0, 1), 1, 1, "other");
    EXPECT_NE(other.selectionName, name);
  }
  // The ball was destroyed at the end of the block, so its name must now give null rather than a
  // stale pointer.
  EXPECT_EQ(shapeForSelectionName(name), nullptr);
}

}  // namespace
