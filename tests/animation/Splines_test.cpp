/*
 * Checks three keyframe splines, Hermite, Catmull-Rom and TCB, by building them from
 * scene-language text and comparing their tangents and sampled positions with values worked out by
 * hand. A test parses its text through readAs, asserts that the pointer is set before using it,
 * then queries the curve by key index or by time. Edits through the setters are followed by new
 * queries, which shows that tangents and arc lengths are rebuilt rather than left stale. Messages
 * for refused edits are compared word for word on standard output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "InterpolatorTestSupport.h"
#include "animation/CatmullRomInterp.h"
#include "animation/HermiteInterp.h"
#include "animation/TCBInterp.h"
#include "support/TestSupport.h"

using animtest::near;

namespace {

// Ownership moves only once the cast has succeeded. An object of another class stays with interp,
// is destroyed on return and is recorded as a failure. If nothing was parsed, the result is null
// with no failure added here, so callers must assert on it.
template <typename T>
std::unique_ptr<T> readAs(const std::string& text) {
  std::unique_ptr<Interpolator> interp = animtest::readInterpolator(text);
  T* typed = dynamic_cast<T*>(interp.get());
  if (interp && !typed) ADD_FAILURE() << "not the expected class: " << text;
  if (typed) interp.release();
  return std::unique_ptr<T>(typed);
}

// The w component is not looked at.
bool finite(const vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// ---- Hermite ----

TEST(HermiteInterp, TangentsAlongTheChordGiveTheStraightLineAtUniformSpeed) {
  // With both tangents equal to the chord, the Hermite terms add up to x = (3s^2 - 2s^3) + (s^3 -
  // 2s^2 + s) + (s^3 - s^2) = s, hence position equals time.
  auto interp = readAs<HermiteInterp>("hermite 2 key 0 val 0 0 0 vout 1 0 0 key 1 val 1 0 0 vin 1 0 0 end");
  ASSERT_TRUE(interp);
  EXPECT_FLOAT_EQ(interp->averageSegmentDuration, 1);
  for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) EXPECT_TRUE(near(interp->valueAt(t), {t, 0, 0, 1})) << t;
}

TEST(HermiteInterp, FullEasesStopTheMotionAtBothEnds) {
  auto interp = readAs<HermiteInterp>(
      "hermite 2 key 0 val 0 0 0 vout 1 0 0 easeout 1 key 1 val 1 0 0 vin 1 0 0 easein 1 end");
  ASSERT_TRUE(interp);
  EXPECT_TRUE(near(interp->valueAt(0.5f), {0.5f, 0, 0, 1}));
  // Eased parameter 3s^2 - 2s^3: a hundredth of the way in, the shape has barely moved.
  EXPECT_NEAR(interp->valueAt(0.01f).x, 3e-4f, 1e-5f);
  EXPECT_NEAR(interp->valueAt(0.99f).x, 1 - 3e-4f, 1e-5f);
  // The slope of the eased parameter is 6s - 6s^2, which is 1.5 at the middle: the motion must run
  // faster there to make up for the slow ends.
  EXPECT_NEAR(interp->velocityAt(0.5f, 0.01f).x, 1.5f, 1e-3f);
}

TEST(HermiteInterp, TangentWordsSetTheKeyTangents) {
  // v0 and vin set the incoming tangent, v1 and vout the outgoing one, and plain v sets both.
  // keyTangent gives the incoming one, which is why key 1 has differing sides.
  auto interp = readAs<HermiteInterp>("hermite 3 key 0 v0 1 2 3 v1 4 5 6 key 1 vin 7 8 9 vout 1 1 1 key 2 v 2 2 2 end");
  ASSERT_TRUE(interp);
  EXPECT_TRUE(near(interp->keyTangentIn(0), {1, 2, 3, 0}));
  EXPECT_TRUE(near(interp->keyTangentOut(0), {4, 5, 6, 0}));
  EXPECT_TRUE(near(interp->keyTangentIn(1), {7, 8, 9, 0}));
  EXPECT_TRUE(near(interp->keyTangentOut(1), {1, 1, 1, 0}));
  EXPECT_TRUE(near(interp->keyTangentIn(2), {2, 2, 2, 0}));
  EXPECT_TRUE(near(interp->keyTangentOut(2), {2, 2, 2, 0}));
  EXPECT_TRUE(near(interp->keyTangent(1), {7, 8, 9, 0}));
}

TEST(HermiteInterp, AverageSegmentDurationSpansAllKeys) {
  // The average is the whole span over the number of segments: (4 - 0) / 2 = 2, then (1 - 0) / 1 =
  // 1 once the last key is gone.
  auto interp = readAs<HermiteInterp>("hermite 3 key 0 key 1 key 4 end");
  ASSERT_TRUE(interp);
  EXPECT_FLOAT_EQ(interp->averageSegmentDuration, 2);
  interp->removeKey(2);
  EXPECT_FLOAT_EQ(interp->averageSegmentDuration, 1);
}

TEST(HermiteInterp, TangentSettersUpdateOrPrint) {
  auto interp = readAs<HermiteInterp>("hermite 2 key 0 val 0 0 0 key 1 val 1 0 0 end");
  ASSERT_TRUE(interp);
  // An index equal to the key count is already out of range. The setter for the incoming tangent
  // words its message differently from the other two.
  EXPECT_EQ(testsupport::captureStdout([&] { interp->setKeyTangentIn(2, {1, 0, 0, 0}); }),
            "Tried to set key in vector above nKeys = 2; Command ignored.\n");
  EXPECT_EQ(testsupport::captureStdout([&] { interp->setKeyTangentOut(2, {1, 0, 0, 0}); }),
            "Tried to set key position above nKeys = 2; Command ignored.\n");
  EXPECT_EQ(testsupport::captureStdout([&] { interp->setKeyTangent(5, {1, 0, 0, 0}); }),
            "Tried to set key position above nKeys = 2; Command ignored.\n");
  EXPECT_NEAR(interp->valueAt(0.5f).x, 0.5f, 1e-6f);  // no tangents: 3s^2 - 2s^3

  interp->setKeyTangentOut(0, {1, 0, 0, 0});
  interp->setKeyTangentIn(1, {1, 0, 0, 0});
  // Sampled at 0.25 because the middle can't tell the curves apart: both give 0.5 there. Without
  // tangents this point would be 3/16 - 2/64 = 0.15625.
  EXPECT_NEAR(interp->valueAt(0.25f).x, 0.25f, 1e-6f);
  const float lengthBefore = interp->arcLengths().back().length;
  // A tangent across the chord bows the curve sideways, so the arc length table must grow from the
  // straight line's length of about 1.
  interp->setKeyTangent(0, {0, 4, 0, 0});
  EXPECT_GT(interp->arcLengths().back().length, lengthBefore + 0.1f);
}

// ---- Catmull-Rom ----

const char* const fourOnALine = "0 0 0 key 1 val 1 0 0 key 2 val 2 0 0 key 3 val 3 0 0 end";

TEST(CatmullRomInterp, EquallySpacedCollinearKeysGiveUnitTangentsAndTheLine) {
  auto interp = readAs<CatmullRomInterp>(std::string("catmullrom 4 key 0 val ") + fourOnALine);
  ASSERT_TRUE(interp);
  EXPECT_EQ(interp->beginCondition, CatmullRomInterp::quadratic);
  EXPECT_EQ(interp->endCondition, CatmullRomInterp::quadratic);
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(near(interp->keyTangentIn(k), {1, 0, 0, 0})) << "key " << k;
    EXPECT_TRUE(near(interp->keyTangentOut(k), {1, 0, 0, 0})) << "key " << k;
  }
  for (float t : {0.0f, 0.3f, 1.5f, 2.9f, 3.0f}) EXPECT_TRUE(near(interp->valueAt(t), {t, 0, 0, 1})) << t;
}

// An inner tangent is (|next| * previous + |previous| * next) / (|previous| + |next|). Here the
// chords are (1, 0) and (0, 2), giving (2 * (1, 0) + 1 * (0, 2)) / 3 = (2/3, 2/3). A quadratic end
// takes (3 |far| * near - |near| * far) / (|near| + |far|), so the first key gets (6 * (1, 0) -
// (0, 2)) / 3 = (2, -2/3).
TEST(CatmullRomInterp, ChordsAreWeightedByTheOtherChordsLength) {
  // A linear end takes its neighbouring chord as it is and a stopped end gets zero. In the last
  // case the condition is given twice and the later word wins.
  struct Case {
    const char* conditions;
    vector4 first, middle, last;
  } cases[] = {
      {"", {2, -2.0f / 3, 0, 0}, {2.0f / 3, 2.0f / 3, 0, 0}, {-2.0f / 3, 2, 0, 0}},
      {"begincondition stop endcondition linear", {0, 0, 0, 0}, {2.0f / 3, 2.0f / 3, 0, 0}, {0, 2, 0, 0}},
      {"startcondition linear endcondition stop", {1, 0, 0, 0}, {2.0f / 3, 2.0f / 3, 0, 0}, {0, 0, 0, 0}},
      {"begincondition stop begincondition quadratic endcondition quadratic", {2, -2.0f / 3, 0, 0},
       {2.0f / 3, 2.0f / 3, 0, 0}, {-2.0f / 3, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conditions);
    auto interp = readAs<CatmullRomInterp>(std::string("catmull 3 key 0 val 0 0 0 key 1 val 1 0 0 key 2 val 1 2 0 ") +
                                           c.conditions + " end");
    ASSERT_TRUE(interp);
    EXPECT_TRUE(near(interp->keyTangentOut(0), c.first));
    EXPECT_TRUE(near(interp->keyTangentIn(0), c.first));
    EXPECT_TRUE(near(interp->keyTangentIn(1), c.middle));
    EXPECT_TRUE(near(interp->keyTangentOut(1), c.middle));
    EXPECT_TRUE(near(interp->keyTangentIn(2), c.last));
  }
}

// Repeated positions make chord lengths zero, and two in a row make the divisor zero as well. The
// tangents must then be zero, since a NaN would spread into positions and arc lengths.
TEST(CatmullRomInterp, CoincidentKeysGetZeroTangents) {
  auto interp = readAs<CatmullRomInterp>(
      "catmullrom 5 key 0 val 1 1 0 key 1 val 1 1 0 key 2 val 1 1 0 key 3 val 2 1 0 key 4 val 2 1 0 end");
  ASSERT_TRUE(interp);
  EXPECT_TRUE(near(interp->keyTangentIn(0), {0, 0, 0, 0}));  // quadratic start over two empty chords
  EXPECT_TRUE(near(interp->keyTangentIn(1), {0, 0, 0, 0}));  // distance 0 on both sides
  EXPECT_TRUE(near(interp->keyTangentIn(2), {0, 0, 0, 0}));  // the chord before it is empty
  EXPECT_TRUE(near(interp->keyTangentIn(4), {0, 0, 0, 0}));
  // The sweep starts before the first key and ends after the last, so times outside the curve must
  // give finite points too.
  for (float t = -0.5f; t <= 4.5f; t += 0.125f) {
    vector4 p = interp->valueAt(t);
    EXPECT_TRUE(finite(p)) << t;
  }
  EXPECT_TRUE(near(interp->valueAt(0.5f), {1, 1, 0, 1}));
  EXPECT_TRUE(near(interp->valueAt(2.5f), {1.5f, 1, 0, 1}));
  for (const auto& entry : interp->arcLengths()) ASSERT_TRUE(std::isfinite(entry.length));
}

// There is no second chord for the quadratic ends to use, so both tangents fall back to P1 - P0.
TEST(CatmullRomInterp, TwoKeysUseTheirChord) {
  auto interp = readAs<CatmullRomInterp>("catmullrom 2 key 0 val 0 0 0 key 1 val 2 0 0 end");
  ASSERT_TRUE(interp);
  EXPECT_TRUE(near(interp->keyTangentOut(0), {2, 0, 0, 0}));
  EXPECT_TRUE(near(interp->keyTangentIn(1), {2, 0, 0, 0}));
  EXPECT_TRUE(near(interp->valueAt(0.5f), {1, 0, 0, 1}));
}

TEST(CatmullRomInterp, KeyEditsRecomputeTheTangents) {
  auto interp = readAs<CatmullRomInterp>(std::string("catmullrom 4 key 0 val ") + fourOnALine);
  ASSERT_TRUE(interp);
  interp->setKeyValue(2, {2, 3, 0, 1});
  // The chords at key 1 are now (1, 0) and (1, 3), of lengths 1 and sqrt(10). Weighting leaves x
  // at 1 and makes y = 3 / (1 + sqrt(10)), about 0.72.
  EXPECT_TRUE(near(interp->keyTangentIn(1), {1, 3 / (1 + std::sqrt(10.0f)), 0, 0}));
  interp->setKeyValue(2, {2, 0, 0, 1});
  EXPECT_TRUE(near(interp->keyTangentIn(1), {1, 0, 0, 0}));

  EXPECT_EQ(interp->addKey(4, {4, 0, 0, 1}), 4);
  EXPECT_TRUE(near(interp->keyTangentIn(3), {1, 0, 0, 0}));  // was the end key, now inner
  // Later keys move down one index, so key 0 is now the one at x = 1.
  interp->removeKey(0);
  EXPECT_TRUE(near(interp->keyTangentIn(0), {1, 0, 0, 0}));
  interp->setKeyTime(0, 1.5f);
  interp->setKey(3, 5, {6, 0, 0, 1});
  // With chords 3 and 1 the end formula gives (3 * 1 * 3 - 3 * 1) / 4 = 1.5.
  EXPECT_TRUE(near(interp->keyTangentIn(3), {1.5f, 0, 0, 0}));  // quadratic end over chords of 3 and 1
  interp->removeKeysNear(5, 0.1f, true);
  EXPECT_EQ(interp->keyCount(), 3);
  EXPECT_TRUE(near(interp->keyTangentIn(2), {1, 0, 0, 0}));
}

// ---- TCB ----

TEST(TCBInterp, ZeroShapeNumbersMatchCatmullRomOnEqualSpacing) {
  // The zigzag has chords of equal length, sqrt(2). The match depends on that, because TCB
  // averages the chords without weighting them by length.
  const std::string keys = " 4 key 0 val 0 0 0 key 1 val 1 1 0 key 2 val 2 0 0 key 3 val 3 1 0 end";
  auto tcb = readAs<TCBInterp>("tcb" + keys);
  auto catmull = readAs<CatmullRomInterp>("catmullrom" + keys);
  ASSERT_TRUE(tcb && catmull);
  EXPECT_TRUE(near(tcb->keyTangentIn(1), {1, 0, 0, 0}));  // (P2 - P0) / 2
  EXPECT_TRUE(near(tcb->keyTangentIn(0), {1, 2, 0, 0}));  // (3 (P1 - P0) - (P2 - P1)) / 2
  for (float t = 0; t <= 3; t += 0.25f) EXPECT_TRUE(near(tcb->valueAt(t), catmull->valueAt(t), 1e-4f)) << t;
}

// Tension scales both chord weights by 1 - tension, so at 1 continuity and bias no longer matter,
// and the end keys stop as well.
TEST(TCBInterp, TensionOneGivesZeroTangents) {
  for (const char* words : {"tension 1", "tcb 1 0.5 -0.5"}) {
    SCOPED_TRACE(words);
    auto interp = readAs<TCBInterp>(std::string("tcbspline 3 key 0 ") + words + " val 0 0 0 key 1 " + words +
                                    " val 1 1 0 key 2 " + words + " val 2 0 0 end");
    ASSERT_TRUE(interp);
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(interp->keyTension(k), 1);
      EXPECT_TRUE(near(interp->keyTangentIn(k), {0, 0, 0, 0}));
      EXPECT_TRUE(near(interp->keyTangentOut(k), {0, 0, 0, 0}));
    }
  }
}

// With tension t, continuity c and bias b, the incoming tangent is (1-t)(1-c)(1+b)/2 of the
// previous chord plus (1-t)(1+c)(1-b)/2 of the next. The outgoing one swaps the signs of c.
// Tension 0.5 alone leaves a quarter of both chords: (0.25, 0.5).
TEST(TCBInterp, ContinuityAndBiasShapeTheInnerTangents) {
  struct Case {
    const char* words;
    vector4 in, out;
  } cases[] = {
      {"continuity -1", {1, 0, 0, 0}, {0, 2, 0, 0}},  // a corner: each side follows its own chord
      {"bias 1", {1, 0, 0, 0}, {1, 0, 0, 0}},         // the previous chord only
      {"bias -1", {0, 2, 0, 0}, {0, 2, 0, 0}},        // the next chord only
      {"tcb 0.5 0 0", {0.25f, 0.5f, 0, 0}, {0.25f, 0.5f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    auto interp =
        readAs<TCBInterp>(std::string("tcb 3 key 0 val 0 0 0 key 1 ") + c.words + " val 1 0 0 key 2 val 1 2 0 end");
    ASSERT_TRUE(interp);
    EXPECT_TRUE(near(interp->keyTangentIn(1), c.in));
    EXPECT_TRUE(near(interp->keyTangentOut(1), c.out));
  }
}

TEST(TCBInterp, ShapeSettersRecomputeOrPrint) {
  auto interp = readAs<TCBInterp>("tcb 3 key 0 val 0 0 0 key 1 val 1 0 0 key 2 val 2 0 0 end");
  ASSERT_TRUE(interp);
  EXPECT_EQ(testsupport::captureStdout([&] { interp->setKeyTension(3, 1); }),
            "Tried to set key tension above nKeys = 3; Command ignored.\n");
  EXPECT_EQ(testsupport::captureStdout([&] { interp->setKeyContinuity(3, 1); }),
            "Tried to set key continuity above nKeys = 3; Command ignored.\n");
  EXPECT_EQ(testsupport::captureStdout([&] { interp->setKeyBias(4, 1); }),
            "Tried to set key bias above nKeys = 3; Command ignored.\n");
  EXPECT_TRUE(near(interp->keyTangentOut(1), {1, 0, 0, 0}));

  interp->setKeyTension(1, 1);
  EXPECT_TRUE(near(interp->keyTangentOut(1), {0, 0, 0, 0}));
  // Tension has to go back to 0 first, or its zero factor would hide the effect of the other two.
  interp->setKeyTension(1, 0);
  interp->setKeyContinuity(1, -1);
  EXPECT_FLOAT_EQ(interp->keyContinuity(1), -1);
  interp->setKeyBias(1, 1);
  EXPECT_FLOAT_EQ(interp->keyBias(1), 1);
  // Continuity -1 and bias 1 weight the previous chord by 2 * 2 / 2 = 2 on the way in and by 0 * 2
  // / 2 = 0 on the way out, while the next chord drops out of both.
  EXPECT_TRUE(near(interp->keyTangentIn(1), {2, 0, 0, 0}));
  EXPECT_TRUE(near(interp->keyTangentOut(1), {0, 0, 0, 0}));
}

}  // namespace
