#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// A shot from the car's gun, flying up the screen; one at a time. It destroys the first
// traffic car it meets (not the opening traffic), which is replaced above the road.
class TBuletSprite : public TRaceSprite {
 public:
  TBuletSprite(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
  void OnHit(platform::TSprite& other, bool& done) override;
};

}  // namespace krantovar
