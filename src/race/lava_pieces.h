#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// The lava body that hangs below the edge once the edge has climbed: piece k lies k piece-
// heights below it. A piece goes as soon as a point k piece-heights below its own top is off
// the screen, and the edge makes it anew while it still fits; only piece 1 burns anything
// (it is of kind ChasmBody, the others ChasmPiece).
class LavaPiece : public RaceSprite {
 public:
  LavaPiece(platform::SpriteEngine& engine, RaceWorld& world, int number, bool& made,
            double frameSpeed);
  void OnMove(int moveCount) override;

 private:
  int number_;
  bool& made_;  // the race flag telling the edge that this piece exists
};

class LavaPiece1 : public LavaPiece {
 public:
  LavaPiece1(platform::SpriteEngine& engine, RaceWorld& world);
  // Ends the life of a sinking car; whatever else it meets is simply gone.
  void OnHit(platform::Sprite& other, bool& done) override;
};

class LavaPiece2 : public LavaPiece {
 public:
  LavaPiece2(platform::SpriteEngine& engine, RaceWorld& world);
};

class LavaPiece3 : public LavaPiece {
 public:
  LavaPiece3(platform::SpriteEngine& engine, RaceWorld& world);
};

}  // namespace krantovar
