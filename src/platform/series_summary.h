// How a series of timings is printed by --timedemo and by tools/bare_sdl, which scripts/bench
// reads back: "N <unit>/s, median M us, p99 P us, max X us". Header only and without SDL, so
// the bare yardstick can use it without linking the game.
#pragma once
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

inline std::string SeriesSummary(std::vector<double> v, const char* unit) {
  if (v.empty()) return std::string("0 ") + unit + "/s";
  std::sort(v.begin(), v.end());
  double total = 0;
  for (double d : v) total += d;
  auto pct = [&](double p) { return v[std::min(v.size() - 1, size_t(p * double(v.size())))]; };
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.0f %s/s, median %.1f us, p99 %.1f us, max %.1f us",
                total > 0 ? double(v.size()) / (total / 1e6) : 0.0, unit, pct(0.5), pct(0.99),
                v.back());
  return buf;
}

}  // namespace platform
