#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// The gun shown on the car's roof while it carries one. The car removes it once the last shot
// is gone.
class TGunsCar : public TRaceSprite {
 public:
  TGunsCar(platform::SpriteEngine& engine, TMainForm& form);
};

}  // namespace krantovar
