// Turns a recipe into 16-bit mono samples at kSampleRate.
#pragma once

#include <cstdint>
#include <vector>

#include "wavegen/recipe.h"

namespace krantovar::tools::wavegen {

// Renders the recipe. The result never exceeds -1 dBFS: a recipe that would is
// rejected with a RecipeError rather than clipped, so a too-loud sound is fixed
// in its recipe instead of going out distorted. Same recipe, same samples.
std::vector<std::int16_t> synthesize(const Recipe& recipe);

// The loudest allowed sample, as a fraction of full scale (-1 dBFS).
inline constexpr double kPeakLimit = 0.8912509381337456;

}  // namespace krantovar::tools::wavegen
