/*
 * Checks that seeding makes the generator repeat its sequence, that its values stay within 0 and 1
 * and average near 0.5, and that seed 0 gives the same first value as seed 1 but not seed 2.
 */
#include "shaders/uniformRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(UniformRandom, SeededSequencesRepeatAndStayInTheUnitInterval) {
  seedUniformRandom(42);
  std::vector<float> first;
  double sum = 0;
  for (int i = 0; i < 10000; ++i) {
    float u = uniformRandom();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    first.push_back(u);
    sum += u;
  }
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
  seedUniformRandom(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(uniformRandom(), first[i]);
  // Seeds below 1 start from 1.
  seedUniformRandom(0);
  float fromZero = uniformRandom();
  seedUniformRandom(1);
  EXPECT_EQ(uniformRandom(), fromZero);
  seedUniformRandom(2);
  EXPECT_NE(uniformRandom(), fromZero);
}

}  // namespace
