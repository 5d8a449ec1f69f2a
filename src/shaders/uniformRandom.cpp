#include "shaders/uniformRandom.h"

#include <cstdint>

namespace {

constexpr std::int32_t multiplier = 16807;
constexpr std::int32_t modulus = 2147483647;
// Schrage's factorisation of the modulus, so that multiplier * state never overflows.
constexpr std::int32_t quotient = modulus / multiplier;   // 127773
constexpr std::int32_t remainder = modulus % multiplier;  // 2836
constexpr int tableSize = 32;
constexpr std::int32_t bucket = 1 + (modulus - 1) / tableSize;

struct generatorState {
  std::int32_t state = 0;
  std::int32_t last = 0;  // the output shuffled out last; 0 until the table is filled
  std::int32_t table[tableSize] = {};
};

generatorState generator;

std::int32_t step(std::int32_t value) {
  std::int32_t k = value / quotient;
  value = multiplier * (value - k * quotient) - remainder * k;
  return value < 0 ? value + modulus : value;
}

// Warms the generator up for eight steps and fills the table with the next 32 outputs.
void fillTable(std::int32_t seed) {
  generator.state = seed < 1 ? 1 : seed;
  for (int j = tableSize + 7; j >= 0; --j) {
    generator.state = step(generator.state);
    if (j < tableSize) generator.table[j] = generator.state;
  }
  generator.last = generator.table[0];
}

}  // namespace

void seedUniformRandom(int seed) { fillTable(seed); }

float uniformRandom() {
  if (generator.last == 0) fillTable(1);
  generator.state = step(generator.state);
  int j = generator.last / bucket;
  generator.last = generator.table[j];
  generator.table[j] = generator.state;
  float value = static_cast<float>(generator.last) / static_cast<float>(modulus);
  return value > 1.0f ? 1.0f : value;
}
