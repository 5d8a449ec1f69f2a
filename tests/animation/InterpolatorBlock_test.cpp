/*
 * Feeds short scene texts to the interpolator reader and checks the objects or error reports that
 * come back. Good texts go through readInterpolator or a SceneText whose reader the test keeps;
 * bad ones go through readError or errorOutput, which turn an error report into a string instead
 * of ending the program. The later tests read matrixRotationInterp, which takes three interpolator
 * blocks in a row from one reader, so block errors can surface through it too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "InterpolatorTestSupport.h"
#include "animation/CatmullRomInterp.h"
#include "animation/HermiteInterp.h"
#include "animation/LinearInterp.h"
#include "animation/TCBInterp.h"
#include "animation/createInterpolator.h"
#include "animation/matrixRotationInterp.h"
#include "geometry/matrix.h"

using animtest::near;
using animtest::readError;
using animtest::readInterpolator;
using ::testing::HasSubstr;

namespace {

// The type word is matched without regard to case for linear, and catmull, catmullrom and
// catmull-rom are synonyms, as are tcb and tcbspline.
TEST(createInterpolator, TypeWordChoosesTheClass) {
  struct Case {
    const char* word;
    const std::type_info& type;
  } cases[] = {
      {"linear", typeid(LinearInterp)},        {"LINEAR", typeid(LinearInterp)},
      {"hermite", typeid(HermiteInterp)},      {"catmull", typeid(CatmullRomInterp)},
      {"catmullrom", typeid(CatmullRomInterp)}, {"catmull-rom", typeid(CatmullRomInterp)},
      {"tcb", typeid(TCBInterp)},              {"tcbspline", typeid(TCBInterp)},
  };
  for (const Case& c : cases) {
    auto interp = readInterpolator(std::string(c.word) + " 2 key 0 val 0 0 0 key 1 val 1 0 0 end");
    ASSERT_TRUE(interp) << c.word;
    // typeid gives the class of the object behind the base pointer only when applied to the object
    // itself; on the pointer it would give the pointer's type for every case.
    const Interpolator& object = *interp;
    EXPECT_EQ(typeid(object), c.type) << c.word;
    EXPECT_EQ(interp->keyCount(), 2);
  }
}

// Several blocks can follow each other in one scene, so the reader must be left directly after the
// word end.
TEST(createInterpolator, ReadsUpToTheBlocksEndAndNoFurther) {
  animtest::SceneText scene("linear 1 key 0 val 1 2 3 end\nnext words");
  auto interp = createInterpolator(scene.reader);
  ASSERT_TRUE(interp);
  char word[64];
  scene.reader.readWord(word);
  EXPECT_STREQ(word, "next");
  EXPECT_EQ(scene.reader.line, 1);
}

// The limit is inclusive: 1000 keys are read, while 1001 appear among the error cases below.
TEST(createInterpolator, AcceptsOneThousandKeys) {
  auto interp = readInterpolator("tcb " + animtest::keyBlock(1000));
  ASSERT_TRUE(interp);
  EXPECT_EQ(interp->keyCount(), 1000);
  // 1000 keys bound 999 segments of 100 samples each, plus the starting sample: 999 * 100 + 1 =
  // 99901.
  EXPECT_EQ(interp->arcLengths().size(), 99901u);
  // Evenly spaced keys on a line keep the spline on that line, so time 998.5 gives x = 998.5 and y
  // = 2 * 998.5 = 1997. Neighbouring floats near 1997 are about 0.00012 apart, so the default
  // tolerance of 1e-5 would demand an exact match.
  EXPECT_TRUE(near(interp->valueAt(998.5f), {998.5f, 1997, 0, 1}, 1e-3f));
}

// Which message appears depends on how many keys are still due. With 2 keys announced, a bad word
// after key 0 is an unknown token of that key; after the last announced key the same word is an
// invalid attribute of the whole object. That is also why a third key in a block of two is
// reported as the invalid attribute 'key'.
TEST(InterpolatorBlock, ErrorMessages) {
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"linear end", "Interpolator object must begin with a key count"},
      {"linear", "Interpolator object must begin with a key count"},
      {"linear 1001 key 0 end",
       "Interpolator key count 1001 is too large; an interpolator holds at most 1000 keys"},
      {"linear -2 end", "Interpolator key count -2 cannot be negative"},
      {"linear 2 val 0 0 0 end", "Each key must begin with the keyword 'key'"},
      {"linear 2 key 0 key end", "Key 1 must begin with a time"},
      {"linear 1 key 0 val 1 2 end", "Not enough coordinates for key 0"},
      {"linear 1 key 0 easein soft end",
       "The value for a key's ease in must be a floating point value (preferrably between -1 and 1"},
      {"linear 1 key 0 easeout end",
       "The value for a key's ease out must be a floating point value (preferrably between -1 and 1"},
      {"linear 3 key 0 key 1 end", "End reached before all keys were found"},
      {"linear 2 key 0 bogus key 1 end", "Unknown token 'bogus' for Interpolator key 0"},
      {"linear 1 key 0 bogus end", "Invalid attribute 'bogus' for interpolator object"},
      {"linear 2 key 0 key 1 key 2 end", "Invalid attribute 'key' for interpolator object"},
      {"linear 1 key 0 val 1 2 3", "Invalid attribute '' for interpolator object"},
      {"linear 2 key 0", "Unknown token '' for Interpolator key 0"},
      {"spline 1 key 0 end", "Unknown interpolator type"},
      {"linearly 0 end", "Unknown interpolator type"},
      {"", "Unknown interpolator type"},
      {"linear 1 key 0 begincondition stop end", "Invalid attribute 'begincondition' for interpolator object"},
      {"catmullrom 2 key 0 begincondition stop key 1 end", "Unknown token 'begincondition' for Interpolator key 0"},
      {"catmullrom 1 key 0 begincondition sharp end",
       "Unrecognized begin condition 'sharp' for Catmull Rom Interpolator"},
      {"catmullrom 1 key 0 startcondition end", "Unrecognized begin condition 'end' for Catmull Rom Interpolator"},
      {"catmullrom 1 key 0 endcondition quadratc end",
       "Unrecognized end condition 'quadratc' for Catmull Rom Interpolator"},
      {"hermite 1 key 0 v0 1 2 end", "Not enough coordinates for v0 in key 0"},
      {"hermite 1 key 0 vin end", "Not enough coordinates for v0 in key 0"},
      {"hermite 2 key 0 key 1 vout 1 end", "Not enough coordinates for v1 in key 1"},
      {"catmullrom 1 key 0 v1 1 1 x end", "Not enough coordinates for v1 in key 0"},
      {"hermite 2 key 0 key 1 v 1 end", "Not enough coordinates for vector 'v' in key 1"},
      {"hermite 1 key 0 tension 1 end", "Invalid attribute 'tension' for interpolator object"},
      {"tcb 1 key 0 tension x end", "Tension command in TCB spline must be followed by a value."},
      {"tcb 1 key 0 continuity end", "Continuity command in TCB spline must be followed by a value."},
      {"tcb 1 key 0 bias end", "Bias command in TCB spline must be followed by a value."},
      {"tcb 1 key 0 tcb 1 2 end", "TCB command in TCB spline must be followed by three values.\nOnly 2 values found."},
      {"tcb 1 key 0 tcb end", "TCB command in TCB spline must be followed by three values.\nOnly 0 values found."},
      {"tcb 2 key 0 v0 1 0 0 key 1 end", "Unknown token 'v0' for Interpolator key 0"},
  };
  for (const Case& c : cases) {
    // A text that reads without an error gives an empty string, which fails the match below, so a
    // lost error is caught as well as a changed message.
    std::string out = readError(c.text);
    // The prefix ties the match to the start of the message; text after it, such as the quoted
    // source line, is left open.
    EXPECT_THAT(out, HasSubstr(std::string("Error:\t") + c.message)) << "for: " << c.text;
  }
}

TEST(InterpolatorBlock, WordErrorsPointAtTheWord) {
  std::string out = readError("linear 2 key 0 bogus key 1 end\n");
  // "linear 2 key 0 " is 15 characters long, so 15 blanks put the caret under the b of bogus. The
  // source line and the caret line share the same indent of four.
  EXPECT_THAT(out, HasSubstr("    linear 2 key 0 bogus key 1 end\n    " + std::string(15, ' ') + "^\n"));
  EXPECT_THAT(out, HasSubstr("Line: \t0\n"));
}

// ---- matrixRotationInterp ----

// At time 1 the columns are those of a rotation by 90 degrees about z.
const char* const quarterTurn =
    "column linear 2 key 0 val 1 0 0 key 1 val 0 1 0 end\n"
    "column linear 2 key 0 val 0 1 0 key 1 val -1 0 0 end\n"
    "column tcb 1 key 0 val 0 0 1 end\n";

// A column with a single key is constant, so the third stays (0, 0, 1) at both times tested.
TEST(matrixRotationInterp, ColumnsFillTheUpperLeftBlock) {
  animtest::SceneText scene(quarterTurn);
  matrixRotationInterp rotation;
  rotation.read(scene.reader);
  // A third column that is present shows that all three blocks were taken from the reader before
  // any value is computed.
  ASSERT_NE(rotation.column(2), nullptr);

  matrix expected;
  expected.setRotateZ(90);
  matrix atOne = rotation.valueAt(1);
  // The size is asserted first because the loops index a full 4 by 4 matrix.
  ASSERT_EQ(atOne.rows, 4);
  ASSERT_EQ(atOne.cols, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(atOne(r, c), expected(r, c), 1e-6f) << r << ", " << c;

  // Half-way the columns are not unit length; the matrix keeps them as they are.
  matrix half = rotation.valueAt(0.5f);
  // Written by rows, while the interpolators deliver columns: the first column is (0.5, 0.5, 0)
  // and the second (-0.5, 0.5, 0), each about 0.707 long.
  const float expectedHalf[4][4] = {{0.5f, -0.5f, 0, 0}, {0.5f, 0.5f, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(half(r, c), expectedHalf[r][c], 1e-6f) << r << ", " << c;
}

// The number reported is that of the columns completed before the word column was missing. In the
// last case the text simply ends after two, which is reported the same way as a wrong word.
TEST(matrixRotationInterp, EachColumnMustBeNamed) {
  struct Case {
    const char* text;
    int found;
  } cases[] = {
      {"row linear 0 end", 0},
      {"column linear 0 end row linear 0 end", 1},
      {"column linear 0 end column hermite 0 end", 2},
  };
  for (const Case& c : cases) {
    std::string out = animtest::errorOutput(
        [](tokenReader& reader) {
          // The lambda captures nothing because errorOutput takes a plain function pointer; the
          // text therefore travels as a separate argument.
          matrixRotationInterp rotation;
          rotation.read(reader);
        },
        c.text);
    EXPECT_THAT(out, HasSubstr("Error:\tA matrixRotationInterp must contain 3 columns.  Only found " +
                               std::to_string(c.found) + "\n"))
        << c.text;
  }
}

// The word column is present here, so the failure comes from the block after it and carries the
// block reader's message rather than the column count.
TEST(matrixRotationInterp, ColumnBlocksReportTheirOwnErrors) {
  std::string out = animtest::errorOutput(
      [](tokenReader& reader) {
        matrixRotationInterp rotation;
        rotation.read(reader);
      },
      "column slerp 0 end");
  EXPECT_THAT(out, HasSubstr("Error:\tUnknown interpolator type"));
}

}  // namespace
