#pragma once
#include <cstdint>

#include "platform/clock.h"

namespace krantovar {

// The race's own clock: the times of its commands, and a high-resolution counter that is a
// stream derived from the run's seed and those times instead of the machine's. The race reads
// nothing else from outside, so a run plays again exactly from its seed and commands, on any
// machine and at any speed. The rolls stay as random as the seed: the race still reseeds from
// "the counter" many times a tick, as it always has.
class RaceClock final : public platform::Clock {
 public:
  // A new race: time 0 and the counter's stream from `seed`.
  void Start(uint64_t seed);
  // The pass's time, from the tick's command.
  void SetTime(uint32_t ms) { now_ = ms; }
  uint64_t Seed() const { return seed_; }

  uint32_t Milliseconds() const override { return now_; }
  // Moves on with every read, as a real counter does: two reseeds in a row roll differently.
  uint64_t PerformanceCounter() override;
  void Sleep(uint32_t ms) override { now_ += ms; }
  bool IsVirtual() const override { return true; }
  // For tests that foretell a roll from the tick's time alone: the counter then reads the same
  // all through a tick.
  void HoldCounterWithinTick(bool on) { hold_ = on; }

 private:
  uint64_t seed_ = 0;
  uint64_t reads_ = 0;
  uint32_t now_ = 0;
  bool hold_ = false;
};

}  // namespace krantovar
