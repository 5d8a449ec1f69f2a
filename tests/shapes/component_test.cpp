/*
 * Checks how component shapes are read from scene text, how their children become numbered
 * instances of registered masters, and how bounds, time, preparation, drawing and deletion pass
 * through that hierarchy. Most tests hand text to the fixture, which runs it through the shape
 * factory, and then look at the result with findShape, child and getMaster. The name registry and
 * the drawing stacks are shared by all tests, so the fixture initialises the stacks before a test
 * and deletes the registered shapes after it. Two small shaders take the place of real ones to
 * record call order and matrices.
 */
#include "shapes/component.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ShapeTesting.h"
#include "geometry/DrawingStacks.h"
#include "render/scene.h"
#include "platform/HeadlessGLContext.h"
#include "shaders/shader.h"
#include "shapes/instance.h"
#include "shapes/mesh.h"
#include "shapes/selectionNames.h"
#include "shapes/shapeRegistry.h"
#include "shapes/sphere.h"

namespace {

using shapetest::boxShape;
using shapetest::errorOf;
using shapetest::sceneText;

// Writes down the pre-pass and time calls that reach it, with the matrix it was given.
class loggingShader : public shader {
 public:
  loggingShader(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
  void begin() override {}
  void end() override {}
  void drawPolygon(int, const vector4*, const vector4*, vector4, const vector4*) override {}
  // The cast drops the decimals to_string would add, so 3 seconds is logged as "time 3".
  void setTime(float seconds) override { log.push_back(name + ".time " + std::to_string(static_cast<int>(seconds))); }
  void prepare(matrix objectToWorld) override {
    log.push_back(name + ".prepare");
    given = objectToWorld;
  }
  void unprepare() override { log.push_back(name + ".unprepare"); }
  std::string name;
  // A reference, so several shaders can write to one list and the order between them shows. The
  // list must outlive the shaders.
  std::vector<std::string>& log;
  matrix given;
};

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override { initDrawingStacks(); }
  void TearDown() override { deleteAllShapes(); }

  // Reads every block of text through the factory; returns the last shape made.
  shape* read(const std::string& text) {
    // The text and its reader are kept until the fixture is destroyed, which is after TearDown has
    // deleted the shapes.
    scenes.push_back(std::make_unique<sceneText>(text));
    // A block that yields no shape leaves the previous result in place; text without any shape
    // gives null.
    shape* last = nullptr;
    while (!scenes.back()->reader.atEnd())
      if (shape* made = shapetest::readShape(*scenes.back())) last = made;
    return last;
  }
  component* readComponent(const std::string& text) {
    // The cast gives null both for no shape and for a shape of another kind, so one check covers
    // both.
    auto c = dynamic_cast<component*>(read(text));
    EXPECT_NE(c, nullptr);
    return c;
  }

  std::vector<std::unique_ptr<sceneText>> scenes;
};

const char* const ball = "sphere ball radius 2 end\n";

void expectVector(const vector4& v, float x, float y, float z, float w, const char* what = "") {
  EXPECT_FLOAT_EQ(v.x, x) << what;
  EXPECT_FLOAT_EQ(v.y, y) << what;
  EXPECT_FLOAT_EQ(v.z, z) << what;
  EXPECT_FLOAT_EQ(v.w, w) << what;
}

TEST_F(ComponentTest, ObjectChildrenAreNumberedInstancesOfTheirMaster) {
  // BALL finds the master called ball, so the lookup ignores case, and the instance is named after
  // the master's own spelling.
  component* c = readComponent(std::string(ball) + "component pair 2 object ball object BALL 7 8.5 end");
  EXPECT_EQ(findShape("pair"), c);
  EXPECT_STREQ(c->typeName, "component");
  ASSERT_EQ(c->childCount(), 2);
  shape* master = findShape("ball");
  EXPECT_EQ(c->child(0)->getMaster(), master);
  EXPECT_EQ(c->child(1)->getMaster(), master);
  EXPECT_STREQ(c->child(0)->objectName, "ball_000");
  EXPECT_STREQ(c->child(1)->objectName, "ball_001");
  EXPECT_STREQ(c->child(0)->typeName, "instance");
  EXPECT_EQ(findShape("ball_001"), c->child(1));
  // The numbers after the master's name were skipped; the instance ended at "end".
  EXPECT_FALSE(c->child(1)->diffuseGiven);

  // A third instance of the same master, in another component, takes the next number.
  component* more = readComponent("comp more 1 object ball end");
  EXPECT_STREQ(more->child(0)->objectName, "ball_002");
}

TEST_F(ComponentTest, AttributesAfterAnObjectChildBelongToThatInstance) {
  // The object children have no "end" of their own; the single one closes the component, so color
  // and translate are still read by the second ball.
  component* c =
      readComponent(std::string(ball) + "component c 2 object ball object ball color 1 0 0 translate 1 2 3 end");
  instance* last = c->child(1);
  EXPECT_TRUE(last->diffuseGiven);
  EXPECT_FLOAT_EQ(last->diffuse[0], 1);
  EXPECT_FLOAT_EQ(last->translation[2], 3);
  EXPECT_FALSE(c->diffuseGiven);
  EXPECT_FLOAT_EQ(c->translation[2], 0);
  EXPECT_FALSE(c->child(0)->diffuseGiven);
}

TEST_F(ComponentTest, AttributesAfterAShapeDefinedInPlaceBelongToTheComponent) {
  // The sphere's own "end" closes its block, so the words after it can no longer belong to a
  // child.
  component* c = readComponent(std::string(ball) +
                               "component c 2 object ball sphere small radius 0.5 end color 0 1 0 scale 2 2 2 end");
  ASSERT_EQ(c->childCount(), 2);
  EXPECT_TRUE(c->diffuseGiven);
  EXPECT_FLOAT_EQ(c->scale[0], 2);
  // The shape defined in place is registered under its own name, owned by the registry,
  // and drawn through an instance with default attributes.
  auto small = dynamic_cast<sphere*>(findShape("small"));
  ASSERT_NE(small, nullptr);
  EXPECT_TRUE(small->ownedByRegistry);
  EXPECT_FLOAT_EQ(small->radius, 0.5f);
  instance* wrapper = c->child(1);
  EXPECT_EQ(wrapper->getMaster(), small);
  EXPECT_STREQ(wrapper->objectName, "small_000");
  EXPECT_FALSE(wrapper->diffuseGiven);
  // The instance belongs to the component, which deletes it; if the registry owned it as well, it
  // would be deleted twice.
  EXPECT_FALSE(wrapper->ownedByRegistry);
}

TEST_F(ComponentTest, AShapeDefinedInPlaceIsTheMasterEvenWhenItsNameIsTaken) {
  // The two radii tell the spheres apart: finding the master by name could return the earlier one,
  // with radius 1.
  component* c = readComponent("sphere twin radius 1 end comp c 1 sphere twin radius 3 end end");
  auto master = dynamic_cast<sphere*>(c->child(0)->getMaster());
  ASSERT_NE(master, nullptr);
  EXPECT_FLOAT_EQ(master->radius, 3);
}

TEST_F(ComponentTest, ComponentsNest) {
  // Once defined in place, inner is registered and can be named by a later sibling. The first use
  // took inner_000, so this one becomes inner_001.
  component* outer = readComponent(std::string(ball) + "comp outer 2 comp inner 1 object ball end object inner end");
  ASSERT_EQ(outer->childCount(), 2);
  auto inner = dynamic_cast<component*>(outer->child(0)->getMaster());
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(outer->child(1)->getMaster(), inner);
  EXPECT_STREQ(outer->child(1)->objectName, "inner_001");
}

TEST_F(ComponentTest, BoundsAreTheUnionOfTheMastersUntransformed) {
  component* c = readComponent(
      "sphere a center 1 0 0 radius 1 end\n"
      "mesh b 1 face 3  -1 5 0  0 5 0  0 6 -4 end\n"
      "component both 2 object a translate 100 0 0 scale 3 3 3\n"
      "  object b rotate 0 90 0 end");
  vector4 lo, hi;
  c->bounds(lo, hi);
  // Sphere a spans x 0 to 2 and y and z -1 to 1; mesh b spans x -1 to 0, y 5 to 6 and z -4 to 0.
  // The union runs from (-1, -1, -4) to (2, 6, 1). Had the instances' transforms counted, a alone
  // would reach past x = 100.
  expectVector(lo, -1, -1, -4, 1, "minimum");
  expectVector(hi, 2, 6, 1, 1, "maximum");
  expectVector(c->center(), 0.5f, 2.5f, -1.5f, 1, "center");
  expectVector(c->extent(), 3, 7, 5, 1, "extent");
  // An instance reports its master's box.
  c->child(1)->bounds(lo, hi);
  expectVector(lo, -1, 5, -4, 1, "instance minimum");
  expectVector(c->child(0)->center(), 1, 0, 0, 1, "instance center");
  expectVector(c->child(0)->extent(), 2, 2, 2, 1, "instance extent");
}

TEST_F(ComponentTest, AnEmptyComponentIsAPointAtTheOrigin) {
  component* c = readComponent("component none 0 end");
  EXPECT_EQ(c->childCount(), 0);
  // Filled with fives so that the zeros can only come from bounds itself. The w of 1 is expected
  // even for the extent.
  vector4 lo(5, 5, 5, 5), hi(5, 5, 5, 5);
  c->bounds(lo, hi);
  expectVector(lo, 0, 0, 0, 1);
  expectVector(hi, 0, 0, 0, 1);
  expectVector(c->center(), 0, 0, 0, 1);
  expectVector(c->extent(), 0, 0, 0, 1);
}

TEST_F(ComponentTest, TimeAndPreparationReachChildrenAndMasters) {
  std::vector<std::string> log;
  loggingShader masterShader("master", log), instanceShader("instance", log), componentShader("component", log);
  boxShape leaf("leaf");
  leaf.ownShader = &masterShader;
  leaf.translation[0] = 1;
  // The second translate replaces the first: the instance ends up at (0, 0, 100), without the 10
  // in y.
  component* c = readComponent("component c 1 object leaf translate 0 10 0 translate 0 0 100 end");
  c->child(0)->ownShader = &instanceShader;
  c->ownShader = &componentShader;
  c->translation[1] = 20;

  c->setTime(3);
  // Time travels from the bottom up: the master first, then its instance, then the component.
  EXPECT_EQ(log, (std::vector<std::string>{"master.time 3", "instance.time 3", "component.time 3"}));
  log.clear();
  c->unprepare();
  EXPECT_EQ(log, (std::vector<std::string>{"master.unprepare", "instance.unprepare", "component.unprepare"}));
  log.clear();
  c->prepare();
  // Preparing goes from the top down, the reverse of unpreparing, because each shape needs the
  // transforms of those above it.
  EXPECT_EQ(log, (std::vector<std::string>{"component.prepare", "instance.prepare", "master.prepare"}));
  // Each shader got its shape's object-to-world matrix: the transforms of the shapes
  // above it and its own.
  auto translation = [](const matrix& m) { return vector4(m(0, 3), m(1, 3), m(2, 3), m(3, 3)); };
  // The component adds y 20, the instance z 100 and the leaf x 1, so the position grows from (0,
  // 20, 0) to (0, 20, 100) to (1, 20, 100).
  expectVector(translation(componentShader.given), 0, 20, 0, 1, "component");
  expectVector(translation(instanceShader.given), 0, 20, 100, 1, "instance");
  expectVector(translation(masterShader.given), 1, 20, 100, 1, "master");
  // One entry left on each stack means that every push on the way down was matched by a pop.
  EXPECT_EQ(modelMatrixStack.count(), 1);
  EXPECT_EQ(normalMatrixStack.count(), 1);
  // The shaders are locals, while the component and its instance live until TearDown, so they must
  // not keep pointers to them. The leaf needs no such step: declared after the shaders, it is
  // destroyed before them.
  c->ownShader = nullptr;
  c->child(0)->ownShader = nullptr;
}

TEST_F(ComponentTest, Errors) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Messages quote the word that was found. Where the text runs out that word is empty, hence the
  // two spaces after "shape" in one message and the bare colon at the end of others.
  const Case cases[] = {
      {"component c x end", "Component command must be followed by a component count"},
      {"component c 1 object nowhere end", "Couldn't find shape nowhere for instance in component"},
      {"component c 1 object", "Couldn't find shape  for instance in component"},
      // More children announced than given: the component's attributes or its "end" are
      // taken for the next child's type word.
      {std::string(ball) + "component c 3 object ball sphere s end color 1 0 0 end",
       "Attributes started before all components were found: color"},
      {std::string(ball) + "component c 2 object ball end", "Attributes started before all components were found: end"},
      {"component c 1", "Attributes started before all components were found: "},
      // A component cannot hold itself, directly or through a component inside it.
      {"component c 1 object c end", "Component c cannot contain itself"},
      {"component outer 1 component inner 1 object outer end end", "Component outer cannot contain itself"},
      // After the last child, a word that is no attribute must be "end".
      {std::string(ball) + "component c 1 object ball color 1 0 0 radius 3 end",
       "Object c does not end with 'end': radius"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf([&] { read(c.text); }), c.message) << c.text;
    // A failed read can leave shapes registered, and the cases use the same names again, so each
    // one starts from an empty registry.
    deleteAllShapes();
  }
}

// Each component over the last adds two shapes to the way down (itself and its instance):
// past component::maxDepth, reading stops with a report instead of running out of stack
// later, while drawing.
TEST_F(ComponentTest, DeepHierarchiesAreRefused) {
  std::string chain = std::string(ball) + "component c0 1 object ball end\n";
  for (int level = 1; level < 99; ++level) {
    char block[64];
    std::snprintf(block, sizeof block, "component c%d 1 object c%d end\n", level, level - 1);
    chain += block;
  }
  component* deepest = readComponent(chain);
  // The ball counts 1 and c0 counts 3 (itself, its instance, the ball); each further component
  // adds 2, so c98 is at 3 + 2 * 98 = 199. One more would make 201, over the limit of 200.
  EXPECT_EQ(component::depthOf(deepest), 199);
  EXPECT_EQ(errorOf([&] { read("component c99 1 object c98 end"); }),
            "Component c99 is nested too deeply: more than 200 levels");
  deleteAllShapes();

  // Here the components are defined inside one another and none is ever closed, so the depth has
  // to be counted on the way down. n0 is at level 1 and n100 at 2 * 100 + 1 = 201, where reading
  // stops, long before the 5000th.
  std::string nested;
  for (int level = 0; level < 5000; ++level) {
    char block[32];
    std::snprintf(block, sizeof block, "component n%d 1 ", level);
    nested += block;
  }
  EXPECT_EQ(errorOf([&] { read(nested); }), "Component n100 is nested too deeply: more than 200 levels");
}

TEST_F(ComponentTest, AnUnknownMasterNameEndsTheProgram) {
  std::string output;
  EXPECT_EQ(errorOf([] { instance lost("nosuchshape"); }, &output), "Cannot find master object nosuchshape");
  EXPECT_EQ(output, "Cannot find master object nosuchshape\n");  // no file position
  // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test run.
  EXPECT_EXIT(instance("nosuchshape"), ::testing::ExitedWithCode(1), "");

  instance orphan("");
  EXPECT_STREQ(orphan.objectName, "instance");
  EXPECT_EQ(orphan.getMaster(), nullptr);
  // An instance without a master still answers, with a zero extent.
  expectVector(orphan.extent(), 0, 0, 0, 1);
}

TEST_F(ComponentTest, ANewSceneFileDeletesComponentsWithTheirInstances) {
  testsupport::TempDir dir;
  std::string first = dir.write("first.vsc", std::string(ball) +
                                                 "component c 2 object ball sphere inside end end\n"
                                                 "component outer 1 object c end\n"
                                                 "draw outer\n");
  std::string second = dir.write("second.vsc", std::string(ball) + "component d 1 object ball end draw d\n");
  scene theScene;
  ASSERT_EQ(errorOf([&] { theScene.openFile(first.c_str()); }), "");
  auto c = dynamic_cast<component*>(findShape("c"));
  ASSERT_NE(c, nullptr);
  auto outer = dynamic_cast<component*>(theScene.currentShape);
  ASSERT_NE(outer, nullptr);
  // Numbers are kept instead of pointers, since the shapes are deleted by the second openFile. The
  // later check relies on the new shapes not getting these numbers.
  std::vector<std::uint32_t> names = {c->selectionName,
                                      c->child(0)->selectionName,
                                      c->child(1)->selectionName,
                                      outer->selectionName,
                                      outer->child(0)->selectionName,
                                      findShape("ball")->selectionName,
                                      findShape("inside")->selectionName};
  for (std::uint32_t name : names) ASSERT_NE(shapeForSelectionName(name), nullptr);

  ASSERT_EQ(errorOf([&] { theScene.openFile(second.c_str()); }), "");
  // Every shape of the first file is gone: the factory's shapes by the registry, the
  // instances with their components. The instance names are free again.
  for (std::uint32_t name : names) EXPECT_EQ(shapeForSelectionName(name), nullptr);
  // ball and ball_000 are left out because the second file defines them again.
  for (const char* name : {"c", "outer", "c_000", "inside", "inside_000"}) EXPECT_EQ(findShape(name), nullptr);
  auto d = dynamic_cast<component*>(theScene.currentShape);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->child(0)->objectName, "ball_000");
}

TEST_F(ComponentTest, ReadingAgainReplacesTheChildren) {
  read(ball);
  // Read directly, not through the factory, so that both reads fill the same object.
  component c("component");
  sceneText text("first 2 object ball object ball end component second 1 object ball end");
  c.read(text.reader);
  ASSERT_EQ(c.childCount(), 2);
  std::uint32_t oldChild = c.child(0)->selectionName;
  c.read(text.reader);
  EXPECT_EQ(c.childCount(), 1);
  EXPECT_EQ(shapeForSelectionName(oldChild), nullptr);
  // The name is ball_000 again, so the old children gave up their names before the new one took
  // its own.
  EXPECT_STREQ(c.child(0)->objectName, "ball_000");
}

// Drawing (needs an X display: run under scripts/with-display.sh).
class modelviewShader : public shader {
 public:
  void begin() override {}
  void end() override {}
  void drawPolygon(int, const vector4*, const vector4*, vector4, const vector4*) override {}
  void drawTriangles(int, int, const vertexRecord*, GLuint, const int*, GLuint, const vector4*) override {
    float m[16];
    // OpenGL returns the matrix column by column, so elements 12 to 15 are the fourth column, the
    // translation.
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    translations.push_back(vector4(m[12], m[13], m[14], m[15]));
  }
  std::vector<vector4> translations;
};

TEST_F(ComponentTest, ChildrenAreDrawnInsideTheComponentAndMastersInsideTheirInstances) {
  platform::HeadlessGLContext context;
  ASSERT_TRUE(context.create(8, 8)) << "needs an X display with GLX (run under scripts/with-display.sh)";
  // SetUp already did this, but before there was a context.
  initDrawingStacks();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  component* c = readComponent(
      "mesh tile 1 face 3 0 0 0 1 0 0 0 1 0 end\n"
      "component pair 2 object tile translate 5 0 0 object tile scale 2 2 2 end");
  c->translation[1] = 1;
  modelviewShader recorder;
  // Neither the instances nor the mesh have a shader of their own, so the component's shader
  // receives both draws.
  c->ownShader = &recorder;
  c->draw();
  c->ownShader = nullptr;
  ASSERT_EQ(recorder.translations.size(), 2u);
  // The component's y of 1 reaches both children. The first one's x of 5 must not carry over to
  // the second, whose scale leaves the translation alone.
  expectVector(recorder.translations[0], 5, 1, 0, 1, "first child");
  expectVector(recorder.translations[1], 0, 1, 0, 1, "second child");
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // Would be 1 if draw had left the component's translation on OpenGL's matrix.
  EXPECT_EQ(m[13], 0.0f);
  EXPECT_EQ(shaderStack.count(), 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  deleteAllShapes();  // the mesh's buffers go while the context is there
}

}  // namespace
