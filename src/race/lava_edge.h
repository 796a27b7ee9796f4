#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// The edge of the lava at the bottom of the road. It creeps up by itself, is pushed back by
// driving and pulled up by reversing. Whatever reaches it burns; the traffic and roadside
// objects it swallows come back at the top of the road while the city is still far away, and
// from level 2 they may throw a meteorite. A car it reaches to the middle goes under.
class LavaEdge : public RaceSprite {
 public:
  LavaEdge(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
  void OnHit(platform::Sprite& other, bool& done) override;

 private:
  void Creep();
  void PushBack();
  void MakePieces();
  void CatchCar(platform::Sprite& car);
};

}  // namespace krantovar
