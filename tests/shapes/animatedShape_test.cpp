// Animated shapes: the block, the channels, time and the pre-pass reaching the object,
// and the animated transform on the OpenGL side (run under scripts/with-display.sh)
// matching the model matrix kept for the shaders.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ShapeTesting.h"
#include "app/Application.h"
#include "geometry/DrawingStacks.h"
#include "render/scene.h"
#include "support/GLContextFixture.h"
#include "shaders/shader.h"
#include "shapes/animatedShape.h"

namespace {

using shapetest::boxShape;
using shapetest::errorOf;
using shapetest::sceneText;

// Reads the text's first shape block; it must be an animated shape.
animatedShape* readAnimated(sceneText& text) {
  // Assigned inside the lambda, so it stays null when reading raises an error. The cast then
  // yields null too, and since the EXPECT checks don't stop the test, callers assert on the
  // returned pointer themselves.
  shape* read = nullptr;
  std::string out;
  std::string error = errorOf([&] { read = shapetest::readShape(text); }, &out);
  EXPECT_EQ(error, "") << out;
  auto* animated = dynamic_cast<animatedShape*>(read);
  EXPECT_NE(animated, nullptr);
  return animated;
}

::testing::AssertionResult near(const vector4& actual, const vector4& expected, float tolerance = 1e-4f) {
  // Absolute tolerance on x, y and z only. The w component is not compared, so a test that cares
  // about it has to check it separately.
  auto close = [tolerance](float a, float b) { return std::fabs(a - b) <= tolerance; };
  if (close(actual.x, expected.x) && close(actual.y, expected.y) && close(actual.z, expected.z))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Compares the 16 stored elements one by one, so both arguments must be 4 by 4. A tolerance of 0
// demands equal values, which the "restored" checks use.
void expectMatrixNear(const matrix& a, const matrix& b, float tolerance, const std::string& what) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.data()[i], b.data()[i], tolerance) << what << ", element " << i;
}

// A shader that writes down the times and model matrices it is handed.
class recordingShader : public shader {
 public:
  // Drawing through this shader does nothing; only the time and pre-pass calls leave a trace that
  // a test can read.
  void begin() override {}
  void end() override {}
  void drawPolygon(int, const vector4*, const vector4*, vector4, const vector4*) override {}
  void setTime(float seconds) override { times.push_back(seconds); }
  // Keeps a copy, because the matrix stacks are back at their base entry by the time a test looks.
  void prepare(matrix objectToWorld) override { prepared.push_back(objectToWorld); }
  void unprepare() override { ++unprepares; }
  std::vector<float> times;
  std::vector<matrix> prepared;
  int unprepares = 0;
};

// A box that notes the model matrix on the stack and the GL modelview while it draws.
class probeShape : public boxShape {
 public:
  using boxShape::boxShape;
  // The stack tops and the GL matrix are valid for this object only while its draw is running, so
  // they are copied here and compared after draw() has returned. Each draw overwrites the values
  // of the one before.
  void drawGeometry() override {
    boxShape::drawGeometry();
    model = modelMatrixStack.top();
    normal = normalMatrixStack.top();
    // Needs a current GL context, so tests that draw a probeShape run in the AnimatedShapeDrawing
    // fixture, while those that only set the time or prepare do without.
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
  }
  // The base call comes along so that the box's own shader still receives the time;
  // TimeReachesTheOwnShaderAndTheObject checks both records.
  void setTime(float seconds) override {
    boxShape::setTime(seconds);
    times.push_back(seconds);
  }
  matrix model, normal, modelview;
  std::vector<float> times;
};

// Gives each test fresh matrix stacks with one base entry, which is why the tests expect a count
// of 1 after balanced pushes and pops. TearDown runs after the test body, so shapes local to the
// body are already destroyed when deleteAllShapes clears up the ones read from text.
class AnimatedShape : public ::testing::Test {
 protected:
  void SetUp() override { initDrawingStacks(); }
  void TearDown() override { deleteAllShapes(); }
};

// Tries three forms of the header: the plain one, one with the type word repeated, and one with
// "define" and capital letters. Each must give the same type name, object name and registry entry.
TEST_F(AnimatedShape, FactoryMakesOneUnderItsName) {
  boxShape ball("ball");
  for (const char* text : {"animatedshape mover object ball end", "animatedshape animatedshape mover object ball end",
                           "AnimatedShape define mover object ball end"}) {
    // The extra word after "end" shows where reading stopped: the block must consume its own "end"
    // and nothing beyond it.
    sceneText block(std::string(text) + " next");
    animatedShape* mover = readAnimated(block);
    ASSERT_NE(mover, nullptr) << text;
    EXPECT_STREQ(mover->typeName, "animatedshape");
    EXPECT_STREQ(mover->objectName, "mover");
    EXPECT_EQ(findShape("mover"), mover);
    EXPECT_TRUE(mover->ownedByRegistry);
    EXPECT_EQ(mover->object, &ball);
    char word[64];
    block.reader.readWord(word);
    EXPECT_STREQ(word, "next") << text;
    // The next pass reads another shape called "mover", so this one has to go first for the name
    // lookup to be unambiguous.
    delete mover;
  }
}

// Runs the spellings of each channel word and checks that exactly the expected channel pointers
// are set. A channel that is missing, or given with 0 keys, leaves its pointer null.
TEST_F(AnimatedShape, ChannelWords) {
  boxShape ball("ball");
  // Two keys, 2 seconds apart: half way, at time 1, the value is (2, 3, 4), which the position
  // check below relies on.
  const std::string linear = " linear 2 key 0 val 1 2 3 key 2 val 3 4 5 end ";
  // The columns are (0, 1, 0), (-1, 0, 0) and (0, 0, 1), a quarter turn about z. Row 0 of the
  // second column is therefore -1, the element (0, 1) checked below.
  const std::string columns =
      " column linear 1 key 0 val 0 1 0 end column linear 1 key 0 val -1 0 0 end"
      " column linear 1 key 0 val 0 0 1 end ";
  struct Case {
    std::string body;
    bool position, scaling, rotating, matrixRotation;
  } cases[] = {
      {"", false, false, false, false},
      {"pos" + linear, true, false, false, false},
      {"positions" + linear, true, false, false, false},
      {"sc" + linear, false, true, false, false},
      {"scaling" + linear, false, true, false, false},
      {"rot" + linear, false, false, true, false},
      {"rotation" + linear, false, false, true, false},
      {"mat" + columns, false, false, false, true},
      {"matrix" + columns, false, false, false, true},
      // Every channel, before and after the object, in any order.
      {"matrix" + columns + "scale" + linear + "rotate" + linear + "position" + linear, true, true, true, true},
      // A channel without keys stays empty.
      {"pos linear 0 end sc tcb 0 end rot catmullrom 0 end", false, false, false, false},
  };
  for (const Case& c : cases) {
    // A fresh reader for each case, so leftovers of one text can't reach the next.
    sceneText block("animatedshape mover " + c.body + " object ball end");
    animatedShape* mover = readAnimated(block);
    ASSERT_NE(mover, nullptr) << c.body;
    // Comparing pointer presence with the table in both directions also catches a word that fills
    // the wrong channel.
    EXPECT_EQ(mover->position != nullptr, c.position) << c.body;
    EXPECT_EQ(mover->scaling != nullptr, c.scaling) << c.body;
    EXPECT_EQ(mover->rotating != nullptr, c.rotating) << c.body;
    EXPECT_EQ(mover->matrixRotation != nullptr, c.matrixRotation) << c.body;
    EXPECT_EQ(mover->object, &ball) << c.body;
    EXPECT_EQ(mover->time, 0);
    if (c.position) {
      EXPECT_TRUE(near(mover->position->valueAt(1), vector4(2, 3, 4, 1))) << c.body;
    }
    if (c.matrixRotation) {
      EXPECT_FLOAT_EQ(mover->matrixRotation->valueAt(0)(0, 1), -1) << c.body;
    }
    delete mover;
  }
}

// The later channel wins even when it is empty: in "b" the second scale has no keys, so it removes
// the first one and the pointer ends up null.
TEST_F(AnimatedShape, AChannelGivenTwiceKeepsTheLaterOne) {
  boxShape ball("ball");
  sceneText block(
      "animatedshape a object ball pos linear 1 key 0 val 1 0 0 end pos linear 1 key 0 val 2 0 0 end end\n"
      "animatedshape b object ball sc linear 1 key 0 val 1 0 0 end sc linear 0 end end");
  // Both blocks come from the same reader, so the second call continues right after the first
  // block's "end".
  animatedShape* a = readAnimated(block);
  animatedShape* b = readAnimated(block);
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->position);
  EXPECT_TRUE(near(a->position->valueAt(0), vector4(2, 0, 0, 1)));
  EXPECT_EQ(b->scaling, nullptr);
}

// Each text breaks one rule of the block, and the message must match exactly. The case without a
// closing "end" runs into the end of the text, where the next word is empty, hence the quotes with
// nothing between them. A matrix channel whose first word is not "column" counts 0 columns, and
// one that ends after a single column counts 1.
TEST_F(AnimatedShape, BlockErrors) {
  boxShape ball("ball");
  const std::string key = " linear 1 key 0 val 1 2 3 end ";
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"animatedshape a object ball object ball end", "Only one shape allowed in an AnimatedShape object"},
      {"animatedshape a object nothing end", "Couldn't find shape 'nothing' referenced in AnimatedShape 'a'"},
      {"animatedshape a object a end", "AnimatedShape 'a' cannot animate itself"},
      {"animatedshape a object ball color 1 0 0 end", "Unknown command 'color' in AnimatedShape 'a'"},
      {"animatedshape a translate 1 2 3 object ball end", "Unknown command 'translate' in AnimatedShape 'a'"},
      {"animatedshape a object ball shader gouraud end", "Unknown command 'shader' in AnimatedShape 'a'"},
      {"animatedshape a object ball", "Unknown command '' in AnimatedShape 'a'"},
      {"animatedshape a pos bogus 1 key 0 end", "Unknown interpolator type"},
      {"animatedshape a rot linear 1 key 0 val 1 2 end", "Not enough coordinates for key 0"},
      {"animatedshape a scale linear 2 key 0 end", "End reached before all keys were found"},
      {"animatedshape a mat column" + key + "end", "A matrixRotationInterp must contain 3 columns.  Only found 1\n"},
      {"animatedshape a matrix" + key + "end", "A matrixRotationInterp must contain 3 columns.  Only found 0\n"},
  };
  for (const Case& c : cases) {
    sceneText block(c.text);
    EXPECT_EQ(errorOf([&] { shapetest::readShape(block); }), c.message) << c.text;
    // A failed block must not leave a half-read shape behind that later text could find by name.
    EXPECT_EQ(findShape("a"), nullptr) << c.text;
  }
}

// Lines are counted from 0, so the third line of the text is reported as 2. The source line is
// echoed behind four extra spaces, which puts its own two-space indent at six, with the caret
// under the first letter of the unknown word.
TEST_F(AnimatedShape, UnknownWordIsShownOnItsOwnLine) {
  boxShape ball("ball");
  sceneText block("animatedshape a\n  object ball\n  colour 1 0 0\nend\n");
  std::string out;
  EXPECT_EQ(errorOf([&] { shapetest::readShape(block); }, &out), "Unknown command 'colour' in AnimatedShape 'a'");
  EXPECT_NE(out.find("Line: \t2\n      colour 1 0 0\n      ^"), std::string::npos) << out;
}

// Here the error is not captured by errorOf, so it takes its normal course and must end the
// process with exit code 1. EXPECT_EXIT runs the block in a child process, so the test program
// itself goes on.
TEST(AnimatedShapeDeathTest, ASecondObjectEndsTheProgram) {
  EXPECT_EXIT(
      {
        dup2(2, 1);  // reports go to the console (standard output); the death test reads standard error
        boxShape ball("ball");
        sceneText block("animatedshape a object ball object ball end");
        shapetest::readShape(block);
      },
      ::testing::ExitedWithCode(1), "Only one shape allowed in an AnimatedShape object");
}

// An animated shape may be read without an object. It then acts as a single point at the origin,
// and the calls that would be passed on to the object must cope with there being none.
TEST_F(AnimatedShape, WithoutAnObjectItHasNothingToShow) {
  sceneText block("animatedshape empty pos linear 1 key 0 val 1 2 3 end end");
  animatedShape* empty = readAnimated(block);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->object, nullptr);
  // Starting from 9 makes an output that bounds() left untouched show up as a failure.
  vector4 low(9, 9, 9, 9), high(9, 9, 9, 9);
  empty->bounds(low, high);
  for (const vector4& v : {empty->center(), empty->extent(), low, high}) {
    EXPECT_TRUE(near(v, vector4(0, 0, 0, 1)));
    // near() ignores w, so it is checked here: these are points, with w equal to 1.
    EXPECT_EQ(v.w, 1);
  }
  empty->setTime(3);
  EXPECT_EQ(empty->time, 3);
  empty->prepare();
  empty->unprepare();
  // A count of 1 shows that the pre-pass undid its pushes even with nothing below it to prepare.
  EXPECT_EQ(modelMatrixStack.count(), 1);
}

// The sphere at (1, 2, 3) with radius 2 spans (-1, 0, 1) to (3, 4, 5), an extent of 4 on each
// axis. The position and scale channels would change all of that, so these results show that the
// bounds leave the animation out.
TEST_F(AnimatedShape, BoundsAreThoseOfTheObjectNotAnimated) {
  sceneText block(
      "sphere ball center 1 2 3 radius 2 end\n"
      "animatedshape mover object ball pos linear 1 key 0 val 10 10 10 end sc linear 1 key 0 val 5 5 5 end end");
  // Read first because the animated shape looks up its object by name. The returned pointer can be
  // dropped, as the shape is found again through the registry.
  shapetest::readShape(block);
  animatedShape* mover = readAnimated(block);
  ASSERT_NE(mover, nullptr);
  vector4 low, high;
  mover->bounds(low, high);
  EXPECT_TRUE(near(low, vector4(-1, 0, 1, 1)));
  EXPECT_TRUE(near(high, vector4(3, 4, 5, 1)));
  EXPECT_TRUE(near(mover->center(), vector4(1, 2, 3, 1)));
  EXPECT_TRUE(near(mover->extent(), vector4(4, 4, 4, 1)));
}

// One call on the outermost shape must travel from outer to inner to ball, and at each step also
// to that shape's own shader. Exact lists are compared, so a time delivered twice fails as well as
// one that is lost.
TEST_F(AnimatedShape, TimeReachesTheOwnShaderAndTheObject) {
  probeShape ball("ball");
  recordingShader ballShader, innerShader, outerShader;
  ball.ownShader = &ballShader;
  sceneText block("animatedshape inner object ball end animatedshape outer object inner end");
  animatedShape* inner = readAnimated(block);
  animatedShape* outer = readAnimated(block);
  ASSERT_TRUE(inner && outer);
  inner->ownShader = &innerShader;
  outer->ownShader = &outerShader;

  outer->setTime(2.5f);
  // Going back from 2.5 to 0.25 shows that the time is absolute: it replaces the old value and may
  // decrease.
  outer->setTime(0.25f);
  const std::vector<float> expected = {2.5f, 0.25f};
  EXPECT_EQ(outer->time, 0.25f);
  EXPECT_EQ(inner->time, 0.25f);
  EXPECT_EQ(outerShader.times, expected);
  EXPECT_EQ(innerShader.times, expected);
  EXPECT_EQ(ball.times, expected);
  EXPECT_EQ(ballShader.times, expected);
}

// At time 5 the position channel is half way from 0 to 10, so the mover's shader gets a matrix
// that takes the origin to (5, 0, 0). The ball adds its own translation of 1 along y below that,
// so its shader sees (5, 1, 0).
TEST_F(AnimatedShape, PrepareHandsTheAnimatedModelMatrixDown) {
  probeShape ball("ball");
  ball.translation[1] = 1;
  recordingShader ballShader, moverShader;
  ball.ownShader = &ballShader;
  sceneText block("animatedshape mover object ball pos linear 2 key 0 val 0 0 0 key 10 val 10 0 0 end end");
  animatedShape* mover = readAnimated(block);
  ASSERT_NE(mover, nullptr);
  mover->ownShader = &moverShader;
  mover->setTime(5);

  mover->prepare();
  // Exactly one matrix each: the object is prepared once per pre-pass.
  ASSERT_EQ(moverShader.prepared.size(), 1u);
  ASSERT_EQ(ballShader.prepared.size(), 1u);
  EXPECT_TRUE(near(moverShader.prepared[0].transformPoint(vector4(0, 0, 0, 1)), vector4(5, 0, 0, 1)));
  EXPECT_TRUE(near(ballShader.prepared[0].transformPoint(vector4(0, 0, 0, 1)), vector4(5, 1, 0, 1)));
  // The pushes made on the way down are undone before prepare() returns, so unprepare() can't
  // count on finding them.
  EXPECT_EQ(modelMatrixStack.count(), 1);
  EXPECT_EQ(normalMatrixStack.count(), 1);

  mover->unprepare();
  EXPECT_EQ(ballShader.unprepares, 1);
  EXPECT_EQ(moverShader.unprepares, 1);
}

// A shape that draws its children, to put an animated shape inside something it moves.
class groupShape : public boxShape {
 public:
  using boxShape::boxShape;
  // Asking the first child makes center() follow the same loop as drawing when that child animates
  // this very group.
  vector4 center() override { return children.empty() ? boxShape::center() : children[0]->center(); }
  void drawGeometry() override {
    boxShape::drawGeometry();
    for (shape* child : children) child->draw();
  }
  void setTime(float seconds) override {
    for (shape* child : children) child->setTime(seconds);
  }
  // The children are prepared between push and pop, so their matrices include the group's own
  // transform and the stack is level again afterwards.
  void prepare() override {
    pushModelMatrix();
    for (shape* child : children) child->prepare();
    popModelMatrix();
  }
  // Plain pointers that the group does not own; the children must outlive its use.
  std::vector<shape*> children;
};

class AnimatedShapeDrawing : public testsupport::GLContextFixture<AnimatedShape, 32> {
 protected:
  void SetUp() override {
    GLContextFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // GL calls below could run with no context.
    if (HasFatalFailure()) return;
    // The tests call glLoadIdentity and glLoadMatrixf directly, and those act on whichever matrix
    // mode is current.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
};

matrix glModelview() {
  // Sized first, because glGetFloatv writes 16 floats straight into the storage.
  matrix m(4, 4);
  glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
  return m;
}

// Each transform is applied twice, once to the GL modelview and once to the model matrix stack,
// and the two must not drift apart. With the camera loaded into GL alone, the modelview has to
// equal camera times model for each subset of channels, at each time, with and without a
// translation on the mover itself.
TEST_F(AnimatedShapeDrawing, ModelMatrixEqualsTheModelviewForEveryChannelCombination) {
  // A camera below which the model matrices live, and an object with a transform of its own.
  matrix camera;
  camera.setRotate(25, vector4(1, 2, 0));
  matrix shift;
  shift.setTranslate(0.5f, -1, -12);
  // The product applies the right-hand matrix first, so points are rotated by 25 degrees and then
  // moved by the shift.
  camera = shift * camera;
  probeShape ball("ball");
  ball.translation[0] = 0.75f;
  ball.rotation[1] = 30;
  // An uneven scale makes the normal matrix differ from the model matrix, so mixing up the two
  // would be noticed.
  ball.scale[2] = 1.5f;

  const char* channels[] = {
      "pos catmullrom 3 key 0 val 1 2 3 key 1 val -2 0.5 4 key 2 val 0 -1 2 end",
      "rot tcb 3 key 0 val 10 20 30 key 1 val 80 -40 15 tension 0.3 key 2 val 200 10 -60 end",
      // Not orthonormal between the keys, and the y column is sheared.
      "mat column linear 2 key 0 val 1 0 0 key 2 val 0 0 -1 end column linear 1 key 0 val 0.2 1 0 end"
      " column hermite 2 key 0 val 0 0 1 v 1 0 0 key 2 val 1 0 0 v 0 0 -1 end",
      "scale linear 2 key 0 val 1 2 0.5 key 2 val 3 1 1 end",
  };
  // Each bit of the mask picks one entry of the channels array: 1 position, 2 rotation, 4 matrix,
  // 8 scale. Mask 5, for instance, reads a block with position and matrix, and mask 0 one with no
  // channels at all.
  for (int mask = 0; mask < 16; ++mask) {
    std::string text = "animatedshape mover object ball";
    for (int c = 0; c < 4; ++c)
      if (mask & (1 << c)) text += std::string(" ") + channels[c];
    sceneText block(text + " end");
    animatedShape* mover = readAnimated(block);
    ASSERT_NE(mover, nullptr) << text;
    for (bool moved : {false, true}) {
      // Dragging a picked animated shape moves it by its own translation attribute.
      mover->translation[0] = moved ? 2.0f : 0.0f;
      mover->translation[2] = moved ? -1.0f : 0.0f;
      // The times cover the first key, two points between keys, and 3, which lies beyond the last
      // key at 2.
      for (float t : {0.0f, 0.7f, 1.5f, 3.0f}) {
        std::string what = "channels " + std::to_string(mask) + " at " + std::to_string(t) + (moved ? ", moved" : "");
        mover->setTime(t);
        // Loaded again before each draw, so an error left by one draw can't carry over to the next
        // comparison.
        glLoadMatrixf(camera.data());
        // Set back to 0 so that the check after draw() proves this draw reached the ball, and the
        // matrices compared below are not stale.
        ball.draws = 0;
        mover->draw();
        ASSERT_EQ(ball.draws, 1) << what;
        expectMatrixNear(ball.modelview, camera * ball.model, 2e-4f, what);
        // The normal matrix is the inverse transpose of the model matrix, so multiplying it by the
        // transposed model matrix must give the identity. This avoids computing an inverse in the
        // test.
        expectMatrixNear(ball.normal * ball.model.transpose(), matrix(4, 4, 1.0f), 2e-4f, what + ", normal matrix");
        EXPECT_EQ(modelMatrixStack.count(), 1) << what;
        // Tolerance 0 requires the very matrix loaded before. Undoing a transform by multiplying
        // with its inverse would leave rounding errors and fail.
        expectMatrixNear(glModelview(), camera, 0, what + ", restored");
      }
    }
    delete mover;
  }
  // GL keeps an error until it is asked for, so one check at the end covers the draws of the whole
  // loop.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Fixes the meaning and order of the channels with points worked out by hand. A point is scaled,
// then put through the matrix, then turned by the angles, then moved. In the matrix case the
// columns are weighted by the point: 1 * (0, 1, 0) + 2 * (-1, 0, 0) + 3 * (0, 0, 2) = (-2, 1, 6).
TEST_F(AnimatedShapeDrawing, ChannelsMoveTheObject) {
  probeShape ball("ball");
  struct Case {
    const char* channels;
    // May lie past the last key, where the value holds: at time 20 the position stays at the key
    // for 10.
    float time;
    vector4 point, expected;  // a point of the object and where it is drawn
  } cases[] = {
      {"pos linear 2 key 0 val 0 0 0 key 10 val 10 0 0 end", 5, {0, 0, 0, 1}, {5, 0, 0, 1}},
      {"pos linear 2 key 0 val 0 0 0 key 10 val 10 0 0 end", 20, {0, 0, 0, 1}, {10, 0, 0, 1}},
      {"rot linear 1 key 0 val 90 0 0 end", 0, {0, 1, 0, 1}, {0, 0, 1, 1}},
      {"rot linear 1 key 0 val 0 0 90 end", 0, {1, 0, 0, 1}, {0, 1, 0, 1}},
      // About x first, then y: (0, 1, 0) goes to (0, 0, 1), then to (1, 0, 0).
      {"rot linear 1 key 0 val 90 90 0 end", 0, {0, 1, 0, 1}, {1, 0, 0, 1}},
      {"mat column linear 1 key 0 val 0 1 0 end column linear 1 key 0 val -1 0 0 end"
       " column linear 1 key 0 val 0 0 2 end",
       0, {1, 2, 3, 1}, {-2, 1, 6, 1}},
      // Scaled first, then rotated, then translated.
      {"scale linear 1 key 0 val 2 1 1 end rot linear 1 key 0 val 0 0 90 end pos linear 1 key 0 val 0 0 5 end", 0,
       {1, 0, 0, 1}, {0, 2, 5, 1}},
      // The matrix comes after the angles and before the scale.
      {"sc linear 1 key 0 val 3 1 1 end mat column linear 1 key 0 val 0 0 -1 end column linear 1 key 0 val 0 1 0 end"
       " column linear 1 key 0 val 1 0 0 end rot linear 1 key 0 val 0 0 90 end",
       0, {1, 0, 0, 1}, {0, 0, -3, 1}},
  };
  for (const Case& c : cases) {
    sceneText block(std::string("animatedshape mover object ball ") + c.channels + " end");
    animatedShape* mover = readAnimated(block);
    ASSERT_NE(mover, nullptr) << c.channels;
    mover->setTime(c.time);
    // With the identity as camera, the modelview and the model matrix must send the point to the
    // same place.
    glLoadIdentity();
    mover->draw();
    EXPECT_TRUE(near(ball.modelview.transformPoint(c.point), c.expected)) << c.channels << " at " << c.time;
    EXPECT_TRUE(near(ball.model.transformPoint(c.point), c.expected)) << c.channels << " at " << c.time;
    delete mover;
  }
}

// Time is set on the outer shape alone and has to reach the inner one. At 0.5 the spin is at 90
// degrees, taking (1, 0, 0) to (0, 1, 0), and the carry adds (2, 0, 0).
TEST_F(AnimatedShapeDrawing, NestedAnimatedShapesCompose) {
  probeShape ball("ball");
  sceneText block(
      "animatedshape spin object ball rot linear 2 key 0 val 0 0 0 key 1 val 0 0 180 end end\n"
      "animatedshape carry object spin pos linear 2 key 0 val 0 0 0 key 1 val 4 0 0 end end");
  // Only registers "spin", which the next block refers to by name; the blocks can't be swapped.
  readAnimated(block);
  animatedShape* carry = readAnimated(block);
  ASSERT_NE(carry, nullptr);
  carry->setTime(0.5f);
  glLoadIdentity();
  carry->draw();
  // Turned by 90 degrees about z, then carried half way.
  EXPECT_TRUE(near(ball.modelview.transformPoint(vector4(1, 0, 0, 1)), vector4(2, 1, 0, 1)));
  EXPECT_TRUE(near(ball.model.transformPoint(vector4(1, 0, 0, 1)), vector4(2, 1, 0, 1)));
}

TEST_F(AnimatedShapeDrawing, AShapeTreeLeadingBackToItselfEnds) {
  // group -> mover -> group -> mover ...: the second visit of mover stops there.
  groupShape group("group");
  sceneText block("animatedshape mover object group pos linear 1 key 0 val 1 0 0 end end");
  animatedShape* mover = readAnimated(block);
  ASSERT_NE(mover, nullptr);
  // The loop can be closed only now, since the mover had to find the group by name while being
  // read.
  group.children = {mover};

  glLoadIdentity();
  group.draw();
  // The first draw is the call above and the second comes through the mover. The group then calls
  // the mover again, which returns at once, so the count stops at 2.
  EXPECT_EQ(group.draws, 2);
  // Setting the time, preparing, and asking for centre and bounds could each run round the same
  // loop, so each is called once to show that it returns.
  mover->setTime(1);
  mover->prepare();
  mover->unprepare();
  // The centre is passed from mover to group and back to mover, where the repeated visit answers
  // with the origin.
  EXPECT_TRUE(near(mover->center(), vector4(0, 0, 0, 1)));
  vector4 low, high;
  mover->bounds(low, high);
  // Cutting the loop short must not skip a pop: both the model stack and the GL modelview are back
  // where they began.
  EXPECT_EQ(modelMatrixStack.count(), 1);
  expectMatrixNear(glModelview(), matrix(4, 4, 1.0f), 0, "restored");
}

// If a draw in progress counted as a visit for center() too, the answer would be the origin, as in
// the loop test, and not (1, 2, 3).
TEST_F(AnimatedShapeDrawing, TheObjectCanAskForTheBoundsWhileItDraws) {
  // As a shader of the object would: the animated shape's centre is the object's.
  class askingShape : public boxShape {
   public:
    using boxShape::boxShape;
    vector4 center() override { return vector4(1, 2, 3, 1); }
    void drawGeometry() override { seen = asked->center(); }
    shape* asked = nullptr;
    vector4 seen;
  } ball("ball");
  sceneText block("animatedshape mover object ball end");
  animatedShape* mover = readAnimated(block);
  ASSERT_NE(mover, nullptr);
  // Set after reading, because the mover exists only once its block has been read, and the block
  // needs the ball's name first.
  ball.asked = mover;
  mover->draw();
  EXPECT_TRUE(near(ball.seen, vector4(1, 2, 3, 1)));
}

// An example scene read by the scene interpreter up to its "draw".
struct exampleScene {
  // Declared before the scene, so it is constructed first and destroyed last, and the pointer
  // passed to attach() stays valid for the scene's whole life.
  Application application;
  scene theScene;
  explicit exampleScene(const std::string& name) {
    theScene.attach(&application, nullptr);
    std::string path = std::string(SCENOLUX_SOURCE_DIR) + "/examples/" + name;
    std::string out;
    EXPECT_EQ(errorOf([&] { theScene.openFile(path.c_str()); }, &out), "") << name << "\n" << out;
  }
  // The shape current when reading stopped, which callers check for null or for its type before
  // using it.
  shape* drawn() const { return theScene.currentShape; }
};

// The object-to-world matrix of the shape at the end of a chain of animated shapes.
matrix innermostModel(shape* root) {
  // Counts the pushes so that the same number can be undone, leaving the stack as it was found.
  int pushed = 0;
  shape* s = root;
  for (;;) {
    // Outermost shape first, so each push multiplies onto the matrices of the shapes around it.
    // The last shape's own transform is included as well. The chain must end, since nothing here
    // stops at a repeated shape.
    s->pushModelMatrix();
    ++pushed;
    auto* animated = dynamic_cast<animatedShape*>(s);
    if (!animated || !animated->object) break;
    s = animated->object;
  }
  // Copied before the pops remove it.
  matrix model = modelMatrixStack.top();
  while (pushed-- > 0) s->popModelMatrix();
  return model;
}

// Reads real scenes from the examples directory and checks their settings, a few positions worked
// out in advance, and that the picture keeps moving. In the first scene the points (0, 0, 0) and
// (0, 1, 0) end up 0.75 apart at time 0.6, which is the squash on impact.
TEST_F(AnimatedShape, ExampleScenesAnimate) {
  struct Case {
    const char* file;
    float animationLength;
    int framesPerSecond;
    float time;
    vector4 point, expected;  // a point of the drawn sphere (in its own coordinates) and where it is then
  } cases[] = {
      // The ball touches the floor at its second key, squashed, and lands at the end.
      {"bouncingBall.vsc", 4, 24, 0.6f, {0, 0, 0, 1}, {-3.3f, -1, 0, 1}},
      {"bouncingBall.vsc", 4, 24, 0.6f, {0, 1, 0, 1}, {-3.3f, -0.25f, 0, 1}},
      {"bouncingBall.vsc", 4, 24, 4, {0, 1, 0, 1}, {4, 0, 0, 1}},
      // Two whole turns after a second, tilted by 2 degrees about x and 1 about z.
      {"spinningTop.vsc", 5, 25, 1, {1, 0, 0, 1}, {0.99985f, 0.01745f, 0, 1}},
      {"spinningTop.vsc", 5, 25, 1, {0, 0, 1, 1}, {-0.00698f, 0.39973f, 0.01396f, 1}},
      // A quarter turn about y after a second: x goes to -z; half a turn after two.
      {"matrixRotation.vsc", 4, 20, 1, {1, 0, 0, 1}, {0, 0, -1.6f, 1}},
      {"matrixRotation.vsc", 4, 20, 2, {0, 0, 1, 1}, {0, 0, -0.9f, 1}},
  };
  for (const Case& c : cases) {
    exampleScene example(c.file);
    EXPECT_EQ(example.application.animationLength, c.animationLength) << c.file;
    EXPECT_EQ(example.application.framesPerSecond, c.framesPerSecond) << c.file;
    shape* drawn = example.drawn();
    ASSERT_NE(dynamic_cast<animatedShape*>(drawn), nullptr) << c.file;
    drawn->setTime(c.time);
    // The expected values are rounded to a few decimals, hence a wider tolerance than the default.
    EXPECT_TRUE(near(innermostModel(drawn).transformPoint(c.point), c.expected, 1e-3f)) << c.file << " at " << c.time;

    // Every frame is drawn somewhere else than the one before it.
    const int frames = static_cast<int>(c.animationLength * static_cast<float>(c.framesPerSecond));
    // Starts as the pose at the case's own time, not at time 0. Frame 0 may therefore happen to
    // match it, as with a top that has made whole turns, which is why one still frame is allowed
    // below.
    matrix previous = innermostModel(drawn);
    int still = 0;
    // Includes both ends: 4 seconds at 24 frames per second give frames 0 to 96, the last one at
    // exactly 4 seconds.
    for (int frame = 0; frame <= frames; ++frame) {
      drawn->setTime(static_cast<float>(frame) / static_cast<float>(c.framesPerSecond));
      matrix model = innermostModel(drawn);
      float change = 0;
      for (int i = 0; i < 16; ++i) change += std::fabs(model.data()[i] - previous.data()[i]);
      // The change is summed over the 16 elements, so movement in one of them is enough to count
      // the frame as moving.
      if (change < 1e-4f) ++still;
      previous = model;
    }
    EXPECT_LE(still, 1) << c.file;
    // The same file is read by several cases, so its named shapes are removed before the next one.
    // The drawn pointer must not be used after this.
    deleteAllShapes();
  }
}

// Follows the sphere's centre, which is at y = -1 when the ball touches the floor.
TEST_F(AnimatedShape, TheBouncingBallStaysAboveTheFloor) {
  exampleScene example("bouncingBall.vsc");
  ASSERT_NE(example.drawn(), nullptr);
  float lowest = 1e9f;
  // Steps of a hundredth of a second from 0 to 4, the length of the animation, so that dips
  // between keys and between frames are seen too.
  for (int step = 0; step <= 400; ++step) {
    example.drawn()->setTime(static_cast<float>(step) / 100);
    lowest = std::min(lowest, innermostModel(example.drawn()).transformPoint(vector4(0, 0, 0, 1)).y);
  }
  // The spline may dip a little below its keys next to the floor, but not visibly.
  EXPECT_GT(lowest, -1.01f);
}

}  // namespace
