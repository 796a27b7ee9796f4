#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// A burning rock thrown up out of the lava, near the car's column but seldom right at it. On
// level 2 it flies harmlessly off the top; from level 3 it lands, explodes and leaves a
// crater, and it hurts the car and knocks out traffic on its way.
class Meteorite : public RaceSprite {
 public:
  Meteorite(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
  void OnHit(platform::Sprite& other, bool& done) override;
};

}  // namespace krantovar
