/*
 * Checks what interpolators compute once they are read: values, segments, arc lengths, velocities
 * and accelerations, and how these follow when keys are edited. Most tests read a small block
 * whose results can be worked out by hand. The editing tests then change keys by index and compare
 * the key times, the values and the size of the arc length table, since all of them must agree
 * after a change. Indices follow time order, so an edit that changes a time can also change the
 * index of a key.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "InterpolatorTestSupport.h"
#include "animation/CatmullRomInterp.h"
#include "animation/HermiteInterp.h"
#include "animation/LinearInterp.h"
#include "animation/TCBInterp.h"
#include "animation/createInterpolator.h"
#include "diagnostics/Diagnostics.h"
#include "support/TestSupport.h"

using animtest::near;
using animtest::readInterpolator;
using ::testing::HasSubstr;

namespace {

// Between the keys x = 2t, so the speed is 2; the tests of values and velocities both rely on
// this.
const char* const twoKeys = "linear 2 key 0 val 0 0 0 key 2 val 4 0 0 end";

// Outside the keys the nearest key's value is held: time -1 gives 0 and time 5 gives 4, without
// extrapolation.
TEST(LinearInterp, ValuesBeforeInsideAndAfterTheKeys) {
  auto interp = readInterpolator(twoKeys);
  ASSERT_TRUE(interp);
  struct Case {
    float t;
    vector4 expected;
  } cases[] = {{-1, {0, 0, 0, 1}}, {0, {0, 0, 0, 1}}, {0.5f, {1, 0, 0, 1}}, {1, {2, 0, 0, 1}},
               {2, {4, 0, 0, 1}},  {5, {4, 0, 0, 1}}};
  for (const Case& c : cases) EXPECT_TRUE(near(interp->valueAt(c.t), c.expected)) << "t = " << c.t;
}

TEST(LinearInterp, InterpolatesEachSegmentBetweenItsOwnKeys) {
  auto interp = readInterpolator("linear 3 key 0 val 0 0 0 key 1 val 2 4 6 key 3 val 2 0 6 end");
  ASSERT_TRUE(interp);
  EXPECT_TRUE(near(interp->valueAt(0.5f), {1, 2, 3, 1}));
  // Time 2 is half-way through the segment from 1 to 3, so y is (4 + 0) / 2 = 2; the segment's own
  // duration of 2 has to be divided out.
  EXPECT_TRUE(near(interp->valueAt(2), {2, 2, 6, 1}));
}

// A fourth number is w and divides the other three: -3, 3, 6 over -3 gives 1, -1, -2. With three
// numbers w is 1, as at key 1.
TEST(Interpolator, KeyValuesAreDividedByW) {
  auto interp = readInterpolator("linear 3 key 0 val 2 4 6 2 key 1 pos 1 2 3 key 2 value -3 3 6 -3 end");
  ASSERT_TRUE(interp);
  EXPECT_TRUE(near(interp->keyValue(0), {1, 2, 3, 1}));
  EXPECT_TRUE(near(interp->keyValue(1), {1, 2, 3, 1}));
  EXPECT_TRUE(near(interp->keyValue(2), {1, -1, -2, 1}));
}

// A time equal to a key's time belongs to the segment starting there, so 1 gives segment 1. Three
// keys have only segments 0 and 1, so the last key's time and later times stay in 1; an index of 2
// would have no end key.
TEST(Interpolator, SegmentSearchAtAndBetweenKeyTimes) {
  auto interp = readInterpolator("linear 3 key 0 val 0 0 0 key 1 val 1 0 0 key 3 val 2 0 0 end");
  ASSERT_TRUE(interp);
  struct Case {
    float t;
    int segment;
  } cases[] = {{-5, 0}, {0, 0}, {0.5f, 0}, {1, 1}, {2, 1}, {3, 1}, {7, 1}};
  for (const Case& c : cases) EXPECT_EQ(interp->segmentOf(c.t), c.segment) << "t = " << c.t;
}

// There is no segment to interpolate in either case. Without keys the value is the origin, and
// with one key it is that key's value at any of the times tried.
TEST(Interpolator, EvaluatesWithZeroAndOneKey) {
  for (const char* type : {"linear", "hermite", "catmullrom", "tcb"}) {
    SCOPED_TRACE(type);
    auto none = readInterpolator(std::string(type) + " 0 end");
    auto one = readInterpolator(std::string(type) + " 1 key 2 val 1 2 3 end");
    ASSERT_TRUE(none && one);
    EXPECT_TRUE(none->arcLengths().empty());
    EXPECT_EQ(one->arcLengths().size(), 1u);
    for (float t : {-1.0f, 0.0f, 2.0f, 10.0f}) {
      EXPECT_TRUE(near(none->valueAt(t), {0, 0, 0, 1}));
      EXPECT_TRUE(near(one->valueAt(t), {1, 2, 3, 1}));
    }
    // Velocities and accelerations are directions, with w = 0, whereas the positions above have w
    // = 1.
    EXPECT_TRUE(near(none->velocityAt(1, 0.1f), {0, 0, 0, 0}));
    EXPECT_TRUE(near(none->accelerationAt(1, 0.1f), {0, 0, 0, 0}));
    EXPECT_TRUE(near(one->velocityAt(1, 0.1f), {0, 0, 0, 0}));
  }
}

// The number of samples does not depend on a segment's duration: the second segment lasts twice as
// long as the first and still gets 100. Lengths accumulate over the segments, 3 along x and then 4
// along y, giving 7 at the end.
TEST(Interpolator, ArcLengthTableHasOneHundredSamplesPerSegment) {
  auto interp = readInterpolator("linear 3 key 0 val 0 0 0 key 1 val 3 0 0 key 3 val 3 4 0 end");
  ASSERT_TRUE(interp);
  const auto& table = interp->arcLengths();
  ASSERT_EQ(table.size(), 201u);
  EXPECT_FLOAT_EQ(table[0].time, 0);
  EXPECT_FLOAT_EQ(table[0].length, 0);
  EXPECT_NEAR(table[50].time, 0.5f, 1e-5f);
  EXPECT_NEAR(table[50].length, 1.5f, 1e-4f);
  EXPECT_NEAR(table[100].time, 1, 1e-5f);
  EXPECT_NEAR(table[100].length, 3, 1e-4f);
  EXPECT_NEAR(table[200].time, 3, 1e-4f);
  EXPECT_NEAR(table[200].length, 7, 1e-4f);
  // Length is distance travelled, so it can stay level but not fall.
  for (std::size_t i = 1; i < table.size(); ++i) ASSERT_GE(table[i].length, table[i - 1].length);
}

// x(u) = 1 - (1 - u)^3 runs along a straight line, fast at the start and slow at the end.
const char* const unevenLine = "hermite 2 key 0 %s vout 3 0 0 val 0 0 0 key 1 val 1 0 0 end";

// Fills the slot among the first key's words. An empty string leaves the key plain, so two texts
// can differ in a single word.
std::string unevenLineWith(const char* firstKeyWords) {
  char text[256];
  std::snprintf(text, sizeof text, unevenLine, firstKeyWords);
  return text;
}

// The constant flag makes equal time steps cover equal distances. The path is 1 long and takes 1
// unit of time, so x should equal t.
TEST(Interpolator, ConstantSegmentSamplesAreEquallySpaced) {
  auto constant = readInterpolator(unevenLineWith("constant"));
  auto plain = readInterpolator(unevenLineWith(""));
  ASSERT_TRUE(constant && plain);
  EXPECT_TRUE(constant->keyConstant(0));
  EXPECT_FALSE(plain->keyConstant(0));
  // 1 - (1 - 0.5)^3 = 0.875.
  EXPECT_NEAR(plain->valueAt(0.5f).x, 0.875f, 1e-5f);  // the curve itself is uneven

  for (int step = 0; step <= 10; ++step) {
    const float t = step / 10.0f;
    vector4 p = constant->valueAt(t);
    // The tolerance is wider than elsewhere because even spacing is reached only approximately.
    EXPECT_NEAR(p.x, t, 2e-3f) << "t = " << t;
    EXPECT_FLOAT_EQ(p.y, 0);
  }
}

// The flag governs the segment that starts at its key, and no segment starts at the last one. The
// curve therefore keeps its uneven 0.875 at half time.
TEST(Interpolator, ConstantFlagOfTheLastKeyHasNoEffect) {
  auto interp = readInterpolator("hermite 2 key 0 vout 3 0 0 val 0 0 0 key 1 val 1 0 0 constant end");
  ASSERT_TRUE(interp);
  EXPECT_NEAR(interp->valueAt(0.5f).x, 0.875f, 1e-5f);
}

// Two divisions by zero are possible here: the first segment has no length, as both its keys hold
// the same point, and the second has no duration, as both its keys are at time 1.
TEST(Interpolator, ConstantSegmentOfZeroLengthStaysFinite) {
  auto interp = readInterpolator("linear 3 key 0 constant val 1 1 1 key 1 constant val 1 1 1 key 1 val 2 1 1 end");
  ASSERT_TRUE(interp);
  for (float t : {0.0f, 0.5f, 1.0f, 1.5f}) {
    vector4 p = interp->valueAt(t);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "t = " << t;
  }
  EXPECT_TRUE(near(interp->valueAt(0.5f), {1, 1, 1, 1}));
}

TEST(Interpolator, VelocityAndAccelerationAreCentralDifferencesClampedToTheKeys) {
  auto line = readInterpolator(twoKeys);
  // The kink moves at speed 1 up to time 1 and then stands still. With a step of 0.25 the
  // acceleration is taken from samples two steps away: 1 at time 1.5 and 0.5 at time 0.5, against
  // twice the value 1 in the middle.
  auto kink = readInterpolator("linear 3 key 0 val 0 0 0 key 1 val 1 0 0 key 2 val 1 0 0 end");
  ASSERT_TRUE(line && kink);
  // (2.2 - 1.8) / 0.2 = 2.
  EXPECT_TRUE(near(line->velocityAt(1, 0.1f), {2, 0, 0, 0}, 1e-4f));
  // At the last key only the half step behind counts: (4 - 3) / 1.
  EXPECT_TRUE(near(line->velocityAt(2, 0.5f), {1, 0, 0, 0}, 1e-4f));
  // The divisor 4 * 0.1^2 = 0.04 magnifies rounding errors 25 times, hence the looser tolerance.
  EXPECT_TRUE(near(line->accelerationAt(1, 0.1f), {0, 0, 0, 0}, 1e-3f));
  // (1 + 0.5 - 2) / (4 * 0.25^2)
  EXPECT_TRUE(near(kink->accelerationAt(1, 0.25f), {-2, 0, 0, 0}, 1e-4f));
}

// The words of a key may come before its value, and a flag set on key 0 must not carry over to key
// 1.
TEST(Interpolator, KeyWordsSetTheirFields) {
  auto interp = readInterpolator("hermite 2 key 0 easeout 0.5 constant val 1 0 0 key 1 easein -0.25 val 2 0 0 end");
  ASSERT_TRUE(interp);
  EXPECT_TRUE(interp->keyConstant(0));
  EXPECT_FALSE(interp->keyConstant(1));
  EXPECT_FLOAT_EQ(interp->keyTime(1), 1);
}

// ---- key editing ----

std::unique_ptr<Interpolator> threeKeys() {
  return readInterpolator("linear 3 key 0 val 0 0 0 key 1 val 1 0 0 key 2 val 2 0 0 end");
}

// Lists the key times by index, which shows both the order and the number of keys after an edit.
std::vector<float> times(Interpolator& interp) {
  std::vector<float> result;
  for (int i = 0; i < interp.keyCount(); ++i) result.push_back(interp.keyTime(i));
  return result;
}

TEST(InterpolatorEditing, SettersBeyondTheKeyCountPrintAndChangeNothing) {
  auto interp = threeKeys();
  ASSERT_TRUE(interp);
  const std::string message = "Tried to set key position above nKeys = 3; Command ignored.\n";
  EXPECT_EQ(testsupport::captureStdout([&] { interp->setKeyValue(3, {9, 9, 9, 1}); }), message);
  // The index is checked before the key is touched, and the three setters share one message
  // whatever index was given.
  EXPECT_EQ(testsupport::captureStdout([&] { interp->setKeyTime(7, -1); }), message);
  EXPECT_EQ(testsupport::captureStdout([&] { interp->setKey(3, -1, {9, 9, 9, 1}); }), message);
  // A negative index is ignored without a message.
  EXPECT_EQ(testsupport::captureStdout([&] {
              interp->setKeyValue(-1, {9, 9, 9, 1});
              interp->setKeyTime(-1, 5);
              interp->setKey(-2, 5, {9, 9, 9, 1});
              interp->removeKey(-1);
              interp->setKeyConstant(-1, true);
              // An index that is too high is ignored silently here, unlike in the setters of value
              // and time.
              interp->setKeyEaseIn(1000, 1);
            }),
            "");
  EXPECT_EQ(times(*interp), (std::vector<float>{0, 1, 2}));
  EXPECT_TRUE(near(interp->valueAt(1.5f), {1.5f, 0, 0, 1}));
}

TEST(InterpolatorEditing, SetKeyTimeResortsAndMovesTheValueAlong) {
  auto interp = threeKeys();
  ASSERT_TRUE(interp);
  // Key 0 moves behind the others and becomes key 2, taking its value 0 along. Half-way from (2,
  // 2) to (5, 0) in time and x, time 3.5 then gives 1.
  interp->setKeyTime(0, 5);
  EXPECT_EQ(times(*interp), (std::vector<float>{1, 2, 5}));
  EXPECT_TRUE(near(interp->keyValue(2), {0, 0, 0, 1}));
  EXPECT_TRUE(near(interp->valueAt(3.5f), {1, 0, 0, 1}));
  EXPECT_EQ(interp->arcLengths().size(), 201u);
}

TEST(InterpolatorEditing, SetKeyReplacesTimeAndValue) {
  auto interp = threeKeys();
  ASSERT_TRUE(interp);
  // The new time 0.5 lies before the old key 1, so the edited key ends up at index 1.
  interp->setKey(2, 0.5f, {8, 0, 0, 0});
  EXPECT_EQ(times(*interp), (std::vector<float>{0, 0.5f, 1}));
  EXPECT_TRUE(near(interp->keyValue(1), {8, 0, 0, 1}));  // stored as a point
  interp->setKeyValue(0, {-2, 0, 0, 1});
  // Half-way between -2 at time 0 and 8 at time 0.5 is 3.
  EXPECT_TRUE(near(interp->valueAt(0.25f), {3, 0, 0, 1}));
}

// The keys arrive out of order, so the returned index is the place after sorting: time 0 added
// after time 2 gets index 0 and pushes the other to 1.
TEST(InterpolatorEditing, AddKeyKeepsTimeOrderAndReturnsTheNewIndex) {
  LinearInterp interp;
  EXPECT_EQ(interp.addKey(2, {2, 0, 0, 1}), 0);
  EXPECT_EQ(interp.addKey(0, {0, 0, 0, 1}), 0);
  EXPECT_EQ(interp.addKey(1, {5, 0, 0, 1}), 1);
  EXPECT_EQ(interp.addKey(3, {7, 0, 0, 1}), 3);
  EXPECT_EQ(times(interp), (std::vector<float>{0, 1, 2, 3}));
  EXPECT_TRUE(near(interp.valueAt(0.5f), {2.5f, 0, 0, 1}));
  EXPECT_EQ(interp.arcLengths().size(), 301u);

  // A key at an existing time goes after the keys already there.
  EXPECT_EQ(interp.addKey(1, {6, 0, 0, 1}), 2);
  EXPECT_TRUE(near(interp.keyValue(1), {5, 0, 0, 1}));
  EXPECT_TRUE(near(interp.keyValue(2), {6, 0, 0, 1}));
}

TEST(InterpolatorEditing, The1001stKeyIsRefused) {
  auto interp = readInterpolator("linear " + animtest::keyBlock(1000));
  ASSERT_TRUE(interp);
  ASSERT_EQ(interp->keyCount(), 1000);
  // Starts at a value other than -1, so that the check below proves the refusal was returned.
  int index = 0;
  std::string out = testsupport::captureStdout([&] { index = interp->addKey(0.5f, {100, 0, 0, 1}); });
  EXPECT_EQ(out, "Cannot add more than 1000 to interpolator; Command ignored.\n");
  EXPECT_EQ(index, -1);
  EXPECT_EQ(interp->keyCount(), 1000);
  // The refused key would have put x = 100 at this time; 0.5 shows that the old segment is intact.
  EXPECT_TRUE(near(interp->valueAt(0.5f), {0.5f, 1, 0, 1}));
  EXPECT_TRUE(near(interp->valueAt(999), {999, 1998, 0, 1}));
}

TEST(InterpolatorEditing, RemoveKeyShiftsTheLaterKeysDown) {
  auto interp = threeKeys();
  ASSERT_TRUE(interp);
  // With three keys, 3 is one past the last index, so nothing is removed.
  interp->removeKey(3);
  EXPECT_EQ(interp->keyCount(), 3);
  interp->removeKey(1);
  EXPECT_EQ(times(*interp), (std::vector<float>{0, 2}));
  EXPECT_TRUE(near(interp->keyValue(1), {2, 0, 0, 1}));
  EXPECT_EQ(interp->arcLengths().size(), 101u);
  interp->removeKey(0);
  // The survivor moved down to index 0, so the same index removes it too.
  interp->removeKey(0);
  EXPECT_EQ(interp->keyCount(), 0);
  EXPECT_TRUE(interp->arcLengths().empty());
  EXPECT_TRUE(near(interp->valueAt(1), {0, 0, 0, 1}));
}

// Removal shifts later keys down while the scan still advances. With all keys asked for, removing
// 1 moves 1.05 into its index, the scan goes on to 1.1 and removes that, and 1.05 remains although
// it is in range. Otherwise only the first match goes.
TEST(InterpolatorEditing, RemoveKeysNearSkipsTheKeyThatMovesIntoTheGap) {
  struct Case {
    bool allKeys;
    std::vector<float> left;
  } cases[] = {{false, {0, 1.05f, 1.1f, 2}}, {true, {0, 1.05f, 2}}};
  for (const Case& c : cases) {
    auto interp =
        readInterpolator("linear 5 key 0 val 0 0 0 key 1 val 1 0 0 key 1.05 key 1.1 val 3 0 0 key 2 val 4 0 0 end");
    ASSERT_TRUE(interp);
    interp->removeKeysNear(1, 0.2f, c.allKeys);
    EXPECT_EQ(times(*interp), c.left) << "all keys: " << c.allKeys;
    // One segment fewer than keys, 100 samples each, plus the start: four keys give 301 and three
    // give 201.
    EXPECT_EQ(interp->arcLengths().size(), (c.left.size() - 1) * 100 + 1);
  }
}

TEST(InterpolatorEditing, SettingAConstantFlagReshapesTheSegment) {
  auto interp = readInterpolator(unevenLineWith(""));
  ASSERT_TRUE(interp);
  // The flag acts at once on an interpolator already read: x at half time drops from 0.875 to
  // about 0.5.
  interp->setKeyConstant(0, true);
  EXPECT_NEAR(interp->valueAt(0.5f).x, 0.5f, 2e-3f);
}

TEST(InterpolatorEditing, ErrorsEndTheProgramWithoutAHandler) {
  // The statement runs in a child process, so neither the redirected output nor the exit touches
  // the other tests.
  EXPECT_EXIT(
      {
        dup2(2, 1);  // reports go to the console (standard output); the death test reads standard error
        animtest::SceneText scene("linear 1001 key 0 end");
        createInterpolator(scene.reader);
      },
      ::testing::ExitedWithCode(1), "an interpolator holds at most 1000 keys");
}

}  // namespace
