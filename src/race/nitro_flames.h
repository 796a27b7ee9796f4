#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// Blue flames behind the car while a nitro runs, wobbling a little as the road goes by.
class NitroFlames : public RaceSprite {
 public:
  NitroFlames(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
};

}  // namespace krantovar
