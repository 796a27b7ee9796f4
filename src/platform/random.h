#pragma once
#include <cstdint>

namespace platform {

class Clock;

// The game's random generator: a 32-bit linear congruential state (s := s * 134775813 + 1)
// whose result for n is the high half of the 64-bit product of the new state and n.
class RandomGenerator {
 public:
  // 0 .. n - 1 for n >= 1; 0 for n = 0. n is taken as unsigned, so a negative n gives a
  // large unsigned range, as the game's rolls expect.
  int32_t Random(int32_t n) {
    state_ = state_ * 134775813u + 1u;
    return static_cast<int32_t>((static_cast<uint64_t>(state_) * static_cast<uint32_t>(n)) >> 32);
  }
  // Reseed from the clock's high-resolution counter (its low 32 bits).
  void Randomize(Clock& clock);
  uint32_t Seed() const { return state_; }
  void SetSeed(uint32_t s) { state_ = s; }

 private:
  uint32_t state_ = 0;
};

}  // namespace platform
