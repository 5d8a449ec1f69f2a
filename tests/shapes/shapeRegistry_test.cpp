/*
 * Exercises the table of shapes: hashing of names, registering, lookup, removal and deletion.
 * Creating a boxShape enters it in shapeRegistry and destroying it takes it out, so object
 * lifetimes drive most tests, and slotOf reads the table directly to check where each entry
 * landed. Names with equal byte sums share a home slot, which is how the tests build probe runs of
 * known shape. The exact slots expected hold only if the table starts empty, which the fixture
 * ensures by clearing it after each test.
 */
#include "shapes/shapeRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ShapeTesting.h"

namespace {

using shapetest::boxShape;
using shapetest::errorOf;

// Scans the table by address instead of hashing, so it shows where a shape really is even if
// findShape could not reach it. Gives -1 for a shape that is not registered.
int slotOf(const shape* s) {
  for (int i = 0; i < shapeRegistrySize; ++i)
    if (shapeRegistry[i] == s) return i;
  return -1;
}

// Lower-case names whose hashes are the last slot and the first.
const std::string lastSlotName = std::string(80, 'z') + "jj";  // 80 * 122 + 2 * 106 = 9972
const std::string lastSlotAnagram = "jj" + std::string(80, 'z');
const std::string firstSlotName = std::string(80, 'z') + "jk";  // 9973

class ShapeRegistry : public ::testing::Test {
 protected:
  // Runs after the test body's local shapes are destroyed, so it meets only entries that are still
  // registered then.
  void TearDown() override { deleteAllShapes(); }
};

// The sum does not depend on the order of letters: 97 + 98 + 99 = 294 for both abc and cab. The
// last two checks sit on either side of the modulus: 9972 stays as it is and 9973 becomes 0.
TEST_F(ShapeRegistry, HashSumsSignedBytes) {
  EXPECT_EQ(shapeNameHash("abc"), 294);
  EXPECT_EQ(shapeNameHash("cab"), 294);
  // 0xc3 counts as -61: (2^32 - 61) mod 9973.
  EXPECT_EQ(shapeNameHash("\xc3"), static_cast<int>((4294967296ull - 61) % 9973));
  EXPECT_EQ(shapeNameHash(lastSlotName.c_str()), 9972);
  EXPECT_EQ(shapeNameHash(firstSlotName.c_str()), 0);
}

TEST_F(ShapeRegistry, AnagramsTakeNeighbouringSlotsAndAreBothFound) {
  boxShape abc("abc"), cab("cab"), bca("bca");
  EXPECT_EQ(slotOf(&abc), 294);
  EXPECT_EQ(slotOf(&cab), 295);
  EXPECT_EQ(slotOf(&bca), 296);
  EXPECT_EQ(findShape("abc"), &abc);
  EXPECT_EQ(findShape("cab"), &cab);
  EXPECT_EQ(findShape("bca"), &bca);
  // acb also hashes to 294, so the search walks past three entries with other names and must stop
  // at the empty slot 297.
  EXPECT_EQ(findShape("acb"), nullptr);
}

TEST_F(ShapeRegistry, LookupIgnoresCapitals) {
  boxShape ball("ball");
  EXPECT_EQ(findShape("BALL"), &ball);
  EXPECT_EQ(findShape("Ball"), &ball);
}

TEST_F(ShapeRegistry, EmptyNameRegistersUnderTheTypeName) {
  boxShape unnamed;
  EXPECT_STREQ(unnamed.objectName, "box");
  EXPECT_EQ(findShape("box"), &unnamed);
}

// The three equal names fill consecutive slots from their home at 329, and lookup returns the
// first match. Removing third must leave the order alone, and removing first must let second take
// over.
TEST_F(ShapeRegistry, FirstRegisteredWinsAmongEqualNames) {
  auto first = std::make_unique<boxShape>("dup");
  boxShape second("dup");
  {
    boxShape third("dup");
    EXPECT_EQ(findShape("dup"), first.get());
  }
  EXPECT_EQ(findShape("dup"), first.get());
  first.reset();
  EXPECT_EQ(findShape("dup"), &second);
}

TEST_F(ShapeRegistry, RegisteringAgainMovesTheEntry) {
  boxShape s("first");
  registerShape(&s, "second");
  EXPECT_STREQ(s.objectName, "second");
  EXPECT_EQ(findShape("first"), nullptr);
  EXPECT_EQ(findShape("second"), &s);
  // A new name in the same probe run as the old one: the old entry must not leave a gap
  // in front of the new one.
  registerShape(&s, "dnoces");
  EXPECT_EQ(findShape("dnoces"), &s);
  EXPECT_EQ(slotOf(&s), shapeNameHash("dnoces"));
}

TEST_F(ShapeRegistry, RemovalInsideAProbeRunKeepsTheRestReachable) {
  // Homes: abc, cab -> 294; abd -> 295 (pushed to 296); bca -> 294 (pushed to 297).
  auto abc = std::make_unique<boxShape>("abc");
  auto cab = std::make_unique<boxShape>("cab");
  boxShape abd("abd"), bca("bca");
  ASSERT_EQ(slotOf(&abd), 296);
  ASSERT_EQ(slotOf(&bca), 297);

  // The return value is the slot that was freed. Closing the gap moves abd from 296 to its home
  // 295, and bca then follows into 296.
  EXPECT_EQ(unregisterShape(cab.get()), 295);
  EXPECT_EQ(unregisterShape(cab.get()), -1);
  EXPECT_EQ(findShape("abd"), &abd);
  EXPECT_EQ(findShape("bca"), &bca);
  EXPECT_EQ(slotOf(&abd), 295);

  abc.reset();  // the destructor removes the entry at the home slot itself
  EXPECT_EQ(findShape("abd"), &abd);
  EXPECT_EQ(findShape("bca"), &bca);
  // With 294 free, abd cannot move there because that lies before its home 295, so bca, whose home
  // is 294, jumps over it.
  EXPECT_EQ(slotOf(&bca), 294);
  EXPECT_EQ(slotOf(&abd), 295);
}

// All three entries form one run through slots 9972, 0 and 1. Removing the first must pull b back
// from 0 to 9972 and c from 1 to 0, so the comparison of home and gap has to work across the wrap.
TEST_F(ShapeRegistry, ProbeRunsWrapAroundTheEndOfTheTable) {
  const std::string& endA = lastSlotName;
  const std::string& endB = lastSlotAnagram;
  const std::string& startC = firstSlotName;
  auto a = std::make_unique<boxShape>(endA.c_str());
  boxShape b(endB.c_str()), c(startC.c_str());
  EXPECT_EQ(slotOf(a.get()), 9972);
  EXPECT_EQ(slotOf(&b), 0);
  EXPECT_EQ(slotOf(&c), 1);
  a.reset();
  EXPECT_EQ(findShape(endB.c_str()), &b);
  EXPECT_EQ(findShape(startC.c_str()), &c);
  EXPECT_EQ(slotOf(&b), 9972);
  EXPECT_EQ(slotOf(&c), 0);
}

TEST_F(ShapeRegistry, LongNamesAreCutTheSameWayForRegisteringAndLookingUp) {
  std::string longName(300, 'q');
  boxShape s(longName.c_str());
  EXPECT_EQ(std::string(s.objectName), longName.substr(0, maxShapeName));
  EXPECT_EQ(findShape(longName.c_str()), &s);
}

// The names are the numbers 0 to 9972, one for each slot. Their byte sums are small and repeat
// often, so filling the table relies on long probe runs.
TEST_F(ShapeRegistry, AFullTableIsFatal) {
  std::vector<std::unique_ptr<boxShape>> shapes;
  shapes.reserve(shapeRegistrySize);
  for (int i = 0; i < shapeRegistrySize; ++i) shapes.push_back(std::make_unique<boxShape>(std::to_string(i).c_str()));
  EXPECT_EQ(errorOf([] { boxShape oneMore("more"); }), "Object List Full:  Too many shapes!");
  // Renaming a registered shape still works: its own slot is free again first.
  registerShape(shapes[5].get(), "renamed");
  EXPECT_EQ(findShape("renamed"), shapes[5].get());
  while (!shapes.empty()) shapes.pop_back();
  for (shape* entry : shapeRegistry) ASSERT_EQ(entry, nullptr);
}

// The stack object kept is unregistered but not destroyed: the count stays at 3 and its registered
// flag turns false. The counter is static because a local struct cannot use an ordinary local
// variable of the function around it.
TEST_F(ShapeRegistry, DeleteAllShapesDeletesOnlyFactoryMadeShapes) {
  static int destroyed = 0;
  struct countedBox : boxShape {
    using boxShape::boxShape;
    ~countedBox() override { ++destroyed; }
  };
  destroyed = 0;
  // Same home for all three, so deleting one moves the others within the run.
  for (const char* name : {"abc", "cab", "bca"}) (new countedBox(name))->ownedByRegistry = true;
  countedBox kept("kept");
  deleteAllShapes();
  EXPECT_EQ(destroyed, 3);
  for (shape* entry : shapeRegistry) ASSERT_EQ(entry, nullptr);
  EXPECT_EQ(findShape("kept"), nullptr);
  EXPECT_FALSE(kept.registered);
}

}  // namespace
