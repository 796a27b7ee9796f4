#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// A shot from the car's gun, flying up the screen; one at a time. It destroys the first
// traffic car it meets (not the opening traffic), which is replaced above the road.
class Bullet : public RaceSprite {
 public:
  Bullet(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
  void OnHit(platform::Sprite& other, bool& done) override;
};

}  // namespace krantovar
