/*
 * Checks an open-addressed hash table that maps names to shader pointers, driving it with
 * register, find and unregister calls and looking into single slots with slotShader. A name's home
 * slot is the sum of its characters modulo tableSize; when the home is taken, the entry goes to
 * the next free slot, wrapping at the end. The table outlives a single test, so the fixture
 * empties it before and after. Expected positions follow from homeSlot and the order of
 * registration.
 */
#include "shaders/namedTextures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "shaders/constantShader.h"
#include "support/TestSupport.h"

namespace {

using namedTextures::homeSlot;
using namedTextures::slotShader;
using namedTextures::tableSize;

// Thrown by the fixture's exit handler, so that a fatal error unwinds to EXPECT_THROW instead of
// ending the test program.
struct errorExit {};

// Any shader object serves as a stand-in for a texture shader: the table only keeps
// and compares pointers.
class NamedTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    // An entry left from another test could take a home slot and shift the positions expected
    // here.
    namedTextures::clear();
    setErrorExitHandler([] { throw errorExit{}; });
  }
  void TearDown() override {
    // The entries may point at members of the fixture, which is destroyed after this call.
    namedTextures::clear();
    setErrorExitHandler(nullptr);
  }

  // A name of lower-case letters whose home slot is slot, distinguished by tag.
  static std::string nameWithHome(int slot, const std::string& tag) {
    // The letters after tag must add up to target. For slot 100 and tag "p" (112), target is -12,
    // raised by 9973 to 9961. That takes 82 letters, 7954 as plain 'a's, and the missing 2007
    // turns 80 of them into 'z' and one into 'h'.
    int target = slot;
    for (char c : tag) target -= static_cast<signed char>(c);
    while (target < 500) target += tableSize;
    // Rounded up. The lower bound of 500 makes the 'a' side hold: 500 gives 5 letters and 485,
    // whereas 130 would give 2 letters and 194, already too much.
    int letters = (target + 121) / 122;  // 'a' * letters <= target <= 'z' * letters
    std::string name = tag + std::string(letters, 'a');
    int extra = target - 'a' * letters;
    // extra is at most 25 * letters, so it is used up before i passes the end of name.
    for (std::size_t i = tag.size(); extra > 0; ++i) {
      int step = extra < 25 ? extra : 25;
      name[i] = static_cast<char>(name[i] + step);
      extra -= step;
    }
    return name;
  }

  int slotHolding(const shader* texture) {
    for (int slot = 0; slot < tableSize; ++slot)
      if (slotShader(slot) == texture) return slot;
    return -1;
  }

  constantShader a, b, c, d;
};

TEST_F(NamedTextures, HomeSlotSumsSignedBytes) {
  // The characters are summed as signed values and the sum is reduced as an unsigned 32-bit
  // number: -128 becomes 4294967168, and 4294967168 % 9973 is 4961.
  struct {
    const char* name;
    int home;
  } cases[] = {
      {"", 0},         {"a", 97}, {"ab", 97 + 98}, {"ba", 97 + 98}, {"\xff", 5088},  // -1 taken as 4294967295
      {"\x80", 4961},                                                                // -128
      {"\xff\x01", 0},                                                               // -1 + 1
  };
  for (const auto& test : cases) EXPECT_EQ(homeSlot(test.name), test.home) << test.name;
  EXPECT_EQ(homeSlot(nameWithHome(9972, "x").c_str()), 9972);
  EXPECT_EQ(homeSlot(nameWithHome(3, "brick").c_str()), 3);
}

TEST_F(NamedTextures, RegisteredNamesAreFoundAndOthersAreNot) {
  registerNamedTexture(&a, "brick");
  registerNamedTexture(&b, "wood");
  EXPECT_EQ(findNamedTexture("brick"), &a);
  EXPECT_EQ(findNamedTexture("wood"), &b);
  EXPECT_EQ(findNamedTexture("marble"), nullptr);
  EXPECT_EQ(findNamedTexture(""), nullptr);
  // The homes are 523 for "brick" and 441 for "wood", so neither entry is displaced.
  EXPECT_EQ(slotHolding(&a), homeSlot("brick"));
  EXPECT_STREQ(namedTextureName(&a), "brick");
  EXPECT_EQ(namedTextureName(&c), nullptr);
}

TEST_F(NamedTextures, LookupIsInLowerCase) {
  registerNamedTexture(&a, "brick");
  // "BRICK" as written sums to 363, not 523, so the search text must be lowered before it is
  // hashed as well as before it is compared.
  EXPECT_EQ(findNamedTexture("BRICK"), &a);
  EXPECT_EQ(findNamedTexture("Brick"), &a);
}

TEST_F(NamedTextures, AnagramsShareAHomeAndFillTheRunInOrder) {
  registerNamedTexture(&a, "abc");
  registerNamedTexture(&b, "cba");
  registerNamedTexture(&c, "bca");
  // The three names sum to 294, so the entries lie in slots 294, 295 and 296.
  int home = homeSlot("abc");
  EXPECT_EQ(slotShader(home), &a);
  EXPECT_EQ(slotShader(home + 1), &b);
  EXPECT_EQ(slotShader(home + 2), &c);
  EXPECT_EQ(findNamedTexture("abc"), &a);
  EXPECT_EQ(findNamedTexture("cba"), &b);
  EXPECT_EQ(findNamedTexture("bca"), &c);
  // Shares the home too, so the search has to compare names along the run and give up at the empty
  // slot 297.
  EXPECT_EQ(findNamedTexture("acb"), nullptr);
}

TEST_F(NamedTextures, SecondRegistrationMovesTheEntry) {
  registerNamedTexture(&a, "first");
  registerNamedTexture(&a, "second");
  EXPECT_EQ(findNamedTexture("first"), nullptr);
  EXPECT_EQ(findNamedTexture("second"), &a);
  EXPECT_STREQ(namedTextureName(&a), "second");
  // A stale copy of the pointer would not show in the lookups above if its name were gone, so the
  // slots are counted.
  int held = 0;
  for (int slot = 0; slot < tableSize; ++slot) held += slotShader(slot) == &a;
  EXPECT_EQ(held, 1);
}

TEST_F(NamedTextures, EqualNamesFindTheFirstRegistered) {
  registerNamedTexture(&a, "wood");
  registerNamedTexture(&b, "wood");
  EXPECT_EQ(findNamedTexture("wood"), &a);
  // The second "wood" sat one slot behind its home; once the first is gone it is the one a search
  // meets.
  EXPECT_EQ(unregisterNamedTexture(&a), homeSlot("wood"));
  EXPECT_EQ(findNamedTexture("wood"), &b);
}

TEST_F(NamedTextures, UnregisteringAnUnknownShaderChangesNothing) {
  registerNamedTexture(&a, "brick");
  EXPECT_EQ(unregisterNamedTexture(&b), -1);
  // Empty slots read as null, so a null argument must not match one of them.
  EXPECT_EQ(unregisterNamedTexture(nullptr), -1);
  EXPECT_EQ(findNamedTexture("brick"), &a);
  EXPECT_EQ(unregisterNamedTexture(&a), homeSlot("brick"));
  EXPECT_EQ(unregisterNamedTexture(&a), -1);
  EXPECT_EQ(findNamedTexture("brick"), nullptr);
}

// Removing an entry inside a probe run must leave every later entry of the run
// reachable, including one whose home lies inside the run and one whose home is the
// removed slot; the run wraps from the last slot to slot 0.
TEST_F(NamedTextures, RemovalKeepsProbeRunsIntact) {
  // From 100, the entries a, b and c take slots 100, 101 and 102. From 9971 they take 9971, 9972
  // and 0, and the home of elsewhere, 10021, reduces to 48.
  for (int start : {100, tableSize - 2}) {
    SCOPED_TRACE(start);
    namedTextures::clear();
    const int next = (start + 1) % tableSize;
    std::string first = nameWithHome(start, "p");
    std::string second = nameWithHome(start, "q");          // collides with first
    std::string behind = nameWithHome(next, "r");           // its home is taken by second
    std::string elsewhere = nameWithHome(start + 50, "s");  // unrelated run
    registerNamedTexture(&a, first.c_str());
    registerNamedTexture(&b, second.c_str());
    registerNamedTexture(&c, behind.c_str());
    registerNamedTexture(&d, elsewhere.c_str());
    ASSERT_EQ(slotHolding(&c), (start + 2) % tableSize);

    EXPECT_EQ(unregisterNamedTexture(&a), start);
    EXPECT_EQ(findNamedTexture(second.c_str()), &b);
    EXPECT_EQ(findNamedTexture(behind.c_str()), &c);
    EXPECT_EQ(findNamedTexture(elsewhere.c_str()), &d);
    EXPECT_EQ(findNamedTexture(first.c_str()), nullptr);
    // Both moved back one slot: b to its home, c to its home.
    EXPECT_EQ(slotHolding(&b), start);
    EXPECT_EQ(slotHolding(&c), next);
    EXPECT_EQ(slotShader((start + 2) % tableSize), nullptr);

    // Now c sits at its home right behind the gap. Moving it back would put it before its home,
    // where a search starting at the home misses it.
    EXPECT_EQ(unregisterNamedTexture(&b), start);
    EXPECT_EQ(findNamedTexture(behind.c_str()), &c);
    EXPECT_EQ(slotHolding(&c), next);  // already at home: stays
  }
}

TEST_F(NamedTextures, RemovalInTheMiddleOfARunKeepsTheRest) {
  registerNamedTexture(&a, "abc");
  registerNamedTexture(&b, "cba");
  registerNamedTexture(&c, "bca");
  // b was in the second slot of the run; the gap it leaves must not cut c off from the home they
  // share.
  EXPECT_EQ(unregisterNamedTexture(&b), homeSlot("abc") + 1);
  EXPECT_EQ(findNamedTexture("abc"), &a);
  EXPECT_EQ(findNamedTexture("bca"), &c);
  EXPECT_EQ(findNamedTexture("cba"), nullptr);
}

TEST_F(NamedTextures, LongNamesAreCutTheSameWayOnBothSides) {
  std::string longName(300, 'n');
  registerNamedTexture(&a, longName.c_str());
  EXPECT_EQ(findNamedTexture(longName.c_str()), &a);
  EXPECT_EQ(std::string(namedTextureName(&a)), std::string(namedTextures::maxNameLength, 'n'));
  // The home comes from the shortened name, not from the sum of the 300 characters.
  EXPECT_EQ(unregisterNamedTexture(&a), homeSlot(std::string(namedTextures::maxNameLength, 'n').c_str()));
}

TEST_F(NamedTextures, FullTableIsFatal) {
  std::vector<std::unique_ptr<constantShader>> shaders;
  // Fills the slots 0 to 9972 completely, leaving no empty slot to stop a search.
  for (int i = 0; i < tableSize; ++i) {
    shaders.push_back(std::make_unique<constantShader>());
    registerNamedTexture(shaders.back().get(), ("t" + std::to_string(i)).c_str());
  }
  EXPECT_EQ(findNamedTexture("t9972"), shaders.back().get());
  EXPECT_EQ(findNamedTexture("absent"), nullptr);  // the probe goes round once and stops

  std::string output =
      testsupport::captureStdout([&] { EXPECT_THROW(registerNamedTexture(&a, "onemore"), errorExit); });
  EXPECT_NE(output.find("Object List Full:  Too many shapes!"), std::string::npos) << output;
  // The failed registration must leave no trace behind when the handler throws out of it.
  EXPECT_EQ(findNamedTexture("onemore"), nullptr);

  // Moving a registered shader to a new name still works in a full table.
  registerNamedTexture(shaders[5].get(), "renamed");
  // This can only work if the old entry gives up its slot before a free one is sought.
  EXPECT_EQ(findNamedTexture("renamed"), shaders[5].get());
  EXPECT_EQ(findNamedTexture("t5"), nullptr);
  EXPECT_EQ(findNamedTexture("t6"), shaders[6].get());
}

}  // namespace
