#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// The player's car. The road scrolls past it; the car itself only steers sideways and drifts a
// few pixels around its home line. It keeps no state of its own: everything it remembers is
// race state.
class TCarSprite : public TRaceSprite {
 public:
  TCarSprite(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
  void OnHit(platform::TSprite& other, bool& done) override;

 private:
  void ApplyDamage();
  void Accelerate();
  void BrakeAndReverse();
  void Coast();
  void KeepOnRoad();
  void LimitSpeed();
};

// The splash a puddle leaves when the car drives through it; it throws the car sideways.
class TLujaUje : public TRaceSprite {
 public:
  TLujaUje(platform::SpriteEngine& engine, RaceWorld& world, double x, double y);
  void OnMove(int moveCount) override;
};

}  // namespace krantovar
