// The jitter texture of soft-edged shadow maps, as it is filled (no OpenGL needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "shaders/shadowMap.h"
#include "shaders/uniformRandom.h"

namespace {

TEST(ShadowMapJitter, OffsetsLieInTheirRingAndSector) {
  seedUniformRandom(7);
  std::vector<signed char> texels(4 * 16 * 16 * 32);
  shadowMap::fillJitter(texels.data());
  const float slack = 1.5f / 127;  // the bytes are truncated
  for (int z = 0; z < 32; ++z) {
    int ring = 7 - z / 4, sector = z % 4;
    float inner = std::sqrt(std::max(0.0f, (ring + 0.5f) / 8 - 1.0f / 16)), outer = std::sqrt((ring + 0.5f) / 8 + 1.0f / 16);
    for (int texel = 0; texel < 256; ++texel) {
      const signed char* t = &texels[4 * (texel + 256 * z)];
      for (int pair = 0; pair < 2; ++pair) {
        float x = t[2 * pair] / 127.0f, y = t[2 * pair + 1] / 127.0f;
        float radius = std::sqrt(x * x + y * y);
        EXPECT_GE(radius, inner - slack) << z;
        EXPECT_LE(radius, outer + slack) << z;
        if (radius < 0.2f) continue;  // too short for its angle to be sure
        float turn = std::atan2(y, x) / 6.2831855f;
        if (turn < 0) turn += 1;
        float middle = (2 * sector + 0.5f + pair) / 8;
        float away = std::fabs(turn - middle);
        away = std::min(away, 1 - away);
        EXPECT_LE(away, 1.0f / 16 + 0.03f) << z;
      }
    }
  }
  // The same seed gives the same texture.
  std::vector<signed char> again(texels.size());
  seedUniformRandom(7);
  shadowMap::fillJitter(again.data());
  EXPECT_EQ(again, texels);
}

}  // namespace
