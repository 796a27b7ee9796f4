#pragma once
// The tests' way into a race's own state: setting up a scene (a score, a level, a loaded gun)
// and acting as the race's own rules do, which the game above the race cannot.
#include "race/race_world.h"

namespace krantovar {

struct RaceWorldProbe {
  static RaceState& State(RaceWorld& world) { return world.race_; }
  static void TogglePause(RaceWorld& world) { world.TogglePause(); }
  static void Fire(RaceWorld& world) { world.Fire(); }
  static void SetConfirmationOpen(RaceWorld& world, bool open) { world.held_ = open; }
  // The race's counter reads the same all through a tick, so that a test can foretell a roll
  // from the tick's time alone.
  static void HoldCounterWithinTick(RaceWorld& world, bool on) {
    world.clock_.HoldCounterWithinTick(on);
  }
  // Moves the race's time on between two ticks, so that what reseeds now rolls afresh.
  static void AdvanceTime(RaceWorld& world, uint32_t ms) {
    world.clock_.SetTime(world.clock_.Milliseconds() + ms);
  }
};

}  // namespace krantovar

namespace kvtest {

inline krantovar::RaceState& RaceOf(krantovar::RaceWorld& world) {
  return krantovar::RaceWorldProbe::State(world);
}

}  // namespace kvtest
