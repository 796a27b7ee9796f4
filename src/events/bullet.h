#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// A shot from the car's gun, flying up the screen; one at a time.
class TBuletSprite : public TRaceSprite {
 public:
  TBuletSprite(platform::SpriteEngine& engine, TMainForm& form);
  void OnMove(int moveCount) override;
};

}  // namespace krantovar
