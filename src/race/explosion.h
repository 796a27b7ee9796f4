#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// An explosion, played once; it scrolls with the road until it is well below the screen.
class Explosion : public RaceSprite {
 public:
  Explosion(platform::SpriteEngine& engine, RaceWorld& world, double x, double y);
  void OnMove(int moveCount) override;
};

}  // namespace krantovar
