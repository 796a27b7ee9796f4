#pragma once
// Number helpers shared by the whole game: the rounding and truncation rules that positions,
// speeds and centred texts rely on.
#include <cmath>
#include <cstdint>

namespace platform {

// Round half to even ("banker's rounding"): 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0.
inline int64_t Round(double v) {
  const double f = std::floor(v);
  const double diff = v - f;
  int64_t r = static_cast<int64_t>(f);
  if (diff > 0.5 || (diff == 0.5 && (r % 2) != 0)) ++r;
  return r;
}

// Conversion of a position to whole pixels: toward zero.
inline int Trunc(double v) { return static_cast<int>(v); }

}  // namespace platform
