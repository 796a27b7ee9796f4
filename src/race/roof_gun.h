#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// The gun shown on the car's roof while it carries one; it unfolds once and follows the car.
// The car removes it once the last shot is gone; it goes by itself when the car is caught,
// wrecked or the level is over.
class RoofGun : public RaceSprite {
 public:
  RoofGun(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;

 private:
  void FollowTheCar();
};

}  // namespace krantovar
