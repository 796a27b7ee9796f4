#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// A meteorite crater on the road. The car slows to a crawl over it (the car's own hit rule).
class Crater : public RaceSprite {
 public:
  Crater(platform::SpriteEngine& engine, RaceWorld& world, double x, double y);
  void OnMove(int moveCount) override;
};

}  // namespace krantovar
