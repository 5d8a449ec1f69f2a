#pragma once

// The process-wide random numbers of the generated textures: the Park-Miller minimal
// standard generator (multiplier 16807, modulus 2^31 - 1) whose outputs pass through a
// Bays-Durham shuffle table of 32 entries. Every shader that draws from it shares its
// state, so the sequence a shader sees depends on what was drawn before it.

// Restarts the generator from max(seed, 1). Until the first seeding it runs as seeded with 1.
void seedUniformRandom(int seed);
// The next number, in [0, 1].
float uniformRandom();
