/*
 * Lava pieces hang a whole number of piece-heights below the edge's Y and follow it on every
 * running tick. The constructor raises the race flag through the reference, and a piece that goes
 * lowers it again, so the edge can make that piece anew.
 */
#include "race/lava_pieces.h"

#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

LavaPiece::LavaPiece(platform::SpriteEngine& engine, RaceWorld& world, int number, bool& made,
                     double frameSpeed)
    : RaceSprite(engine, world, RacePicture("propastPlus"),
                 number == 1 ? SpriteKind::ChasmBody : SpriteKind::ChasmPiece),
      number_(number),
      made_(made) {
  made_ = true;
  // This must be set before Y below, which uses it; it is also the height the edge uses to decide
  // when the next piece fits.
  Race.ChasmPieceHeight = Image->PatternHeight();
  X = 0;
  Y = Race.ChasmY + number_ * Race.ChasmPieceHeight;
  Z = 1;
  FrameStart = 0;
  FrameCount = Image->PatternCount();
  FrameLoop = true;
  FrameSpeed = frameSpeed;
}

void LavaPiece::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  if (!Race.RaceRunning) return;
  const double step = number_ * Race.ChasmPieceHeight;
  Y = Race.ChasmY + step;
  // For example, piece 2 with height 40 and ChasmY 480 gives Y = 560, and 560 + 80 = 640 > 600, so
  // it goes.
  if (Y + step > 600) {
    made_ = false;
    Kill();
  }
  CheckHits();
}

LavaPiece1::LavaPiece1(platform::SpriteEngine& engine, RaceWorld& world)
    : LavaPiece(engine, world, 1, StateOf(world).ChasmPiece1Made, 0.1) {}

void LavaPiece1::OnHit(platform::Sprite& other, bool& /*done*/) {
  const SpriteKind kind = KindOf(other);
  if (kind == SpriteKind::Meteorite) return;
  if (kind == SpriteKind::Car) {
    // The sinking car has reached the lava body: the life is over.
    Race.RaceRunning = false;
    // Clearing CarCaught lets the edge burn what it reaches again.
    Race.CarCaught = false;
    World.LoseLife();
    return;
  }
  other.Kill();
}

LavaPiece2::LavaPiece2(platform::SpriteEngine& engine, RaceWorld& world)
    : LavaPiece(engine, world, 2, StateOf(world).ChasmPiece2Made, 0.05) {}

LavaPiece3::LavaPiece3(platform::SpriteEngine& engine, RaceWorld& world)
    : LavaPiece(engine, world, 3, StateOf(world).ChasmPiece3Made, 0.05) {}

}  // namespace krantovar
