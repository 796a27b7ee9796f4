#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// The city sign at the top right. At the level end it grows to 200 pixels wide while moving
// towards the middle; the level-complete countdown waits for it.
class CitySign : public RaceSprite {
 public:
  CitySign(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
};

}  // namespace krantovar
