#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// A meteorite crater on the road. The car slows to a crawl over it (the car's own hit rule).
class TSledMeteoritaSprite : public TRaceSprite {
 public:
  TSledMeteoritaSprite(platform::SpriteEngine& engine, RaceWorld& world, double x, double y);
  void OnMove(int moveCount) override;
};

}  // namespace krantovar
