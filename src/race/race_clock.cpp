#include "race/race_clock.h"

namespace krantovar {

namespace {
// SplitMix64's finaliser: every input bit reaches every output bit, so neighbouring times and
// reads give unrelated counters.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}
}  // namespace

void RaceClock::Start(uint64_t seed) {
  seed_ = seed;
  reads_ = 0;
  now_ = 0;
}

uint64_t RaceClock::PerformanceCounter() {
  const uint64_t byTime = Mix(seed_ ^ (uint64_t(now_) << 32));
  if (hold_) return byTime;
  return Mix(byTime + ++reads_);
}

}  // namespace krantovar
