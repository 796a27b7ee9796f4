#pragma once
#include "race/race_sprite.h"

namespace krantovar {

// The lava body that hangs below the edge once the edge has climbed: piece k lies k piece-
// heights below it. A piece goes as soon as a point k piece-heights below its own top is off
// the screen, and the edge makes it anew while it still fits; only piece 1 burns anything
// (it is of kind ChasmBody, the others ChasmPiece).
class TPropastPiece : public TRaceSprite {
 public:
  TPropastPiece(platform::SpriteEngine& engine, RaceWorld& world, int number, bool& made,
                double frameSpeed);
  void OnMove(int moveCount) override;

 private:
  int number_;
  bool& made_;  // the race flag telling the edge that this piece exists
};

class TPropastPlus1 : public TPropastPiece {
 public:
  TPropastPlus1(platform::SpriteEngine& engine, RaceWorld& world);
  // Ends the life of a sinking car; whatever else it meets is simply gone.
  void OnHit(platform::TSprite& other, bool& done) override;
};

class TPropastPlus2 : public TPropastPiece {
 public:
  TPropastPlus2(platform::SpriteEngine& engine, RaceWorld& world);
};

class TPropastPlus3 : public TPropastPiece {
 public:
  TPropastPlus3(platform::SpriteEngine& engine, RaceWorld& world);
};

}  // namespace krantovar
