#pragma once

#include <memory>

#include "animation/Interpolator.h"

class tokenReader;

// Reads an interpolator's type word ("linear", "hermite", "catmull...", "tcb...") and
// then its block, and returns the interpolator.
std::unique_ptr<Interpolator> createInterpolator(tokenReader& reader);
