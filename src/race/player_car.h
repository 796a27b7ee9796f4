#pragma once
#include <cstdint>

#include "race/race_sprite.h"

namespace krantovar {

// The player's car. The road scrolls past it; the car itself only steers sideways and drifts a
// few pixels around its home line. It keeps no state of its own: everything it remembers is
// race state.
class PlayerCar : public RaceSprite {
 public:
  PlayerCar(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
  void OnHit(platform::Sprite& other, bool& done) override;

 private:
  void ApplyDamage();
  void Accelerate();
  void BrakeAndReverse();
  void Coast();
  void KeepOnRoad();
  void LimitSpeed();
  // Speed changes one step at a time: the step is due once the pacing count has passed
  // `delay` (and `allowed` holds), and the count starts again; else it counts on. So a
  // step comes every delay + 2 ticks.
  bool SpeedStepDue(int32_t delay, bool allowed = true);
  // Sets the pacing count so that the next step is due on the next tick.
  void NextStepAtOnce();
  // Up or down ends the slide back to the home line, and the next step comes at once.
  void LeaveCreep();
};

// The splash a puddle leaves when the car drives through it; it throws the car sideways.
class PuddleSplash : public RaceSprite {
 public:
  PuddleSplash(platform::SpriteEngine& engine, RaceWorld& world, double x, double y);
  void OnMove(int moveCount) override;
};

}  // namespace krantovar
