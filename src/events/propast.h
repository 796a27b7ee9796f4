#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// The edge of the lava at the bottom of the road. Whatever scrolls into it burns; the traffic
// and roadside objects it swallows come back at the top of the road while the city is still
// far away.
class TPropast : public TRaceSprite {
 public:
  TPropast(platform::SpriteEngine& engine, TMainForm& form);
  void OnMove(int moveCount) override;
  void OnHit(platform::TSprite& other, bool& done) override;
};

}  // namespace krantovar
