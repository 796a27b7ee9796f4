/*
 * Three lava pieces hang under the chasm edge: piece k sits k piece-heights below ChasmY, loops
 * its picture's pattern and, while the race runs, follows ChasmY and tests its hits on every move.
 * Each piece sets its race flag when made and clears it when it drops off, which tells the edge
 * whether to make it anew.
 */
#include "race/propast_plus.h"

#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

TPropastPiece::TPropastPiece(platform::SpriteEngine& engine, RaceWorld& world, int number,
                             bool& made, double frameSpeed)
    : TRaceSprite(engine, world, RacePicture("propastPlus"),
                  number == 1 ? SpriteKind::ChasmBody : SpriteKind::ChasmPiece),
      number_(number),
      made_(made) {
  made_ = true;
  // Every piece overwrites the shared height with its own pattern height, and OnMove of all pieces
  // places them by that value.
  Race.ChasmPieceHeight = Image->PatternHeight();
  X = 0;
  Y = Race.ChasmY + number_ * Race.ChasmPieceHeight;
  Z = 1;
  FrameStart = 0;
  FrameCount = Image->PatternCount();
  FrameLoop = true;
  FrameSpeed = frameSpeed;
}

void TPropastPiece::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  if (!Race.RaceRunning) return;
  const double step = number_ * Race.ChasmPieceHeight;
  Y = Race.ChasmY + step;
  // Y already includes step, so the test is ChasmY + 2·step > 600: with height 150, piece 1 goes
  // once ChasmY passes 300, piece 3 once it passes -300.
  if (Y + step > 600) {
    made_ = false;
    Kill();
  }
  CheckHits();
}

TPropastPlus1::TPropastPlus1(platform::SpriteEngine& engine, RaceWorld& world)
    : TPropastPiece(engine, world, 1, StateOf(world).ChasmPiece1Made, 0.1) {}

void TPropastPlus1::OnHit(platform::TSprite& other, bool& /*done*/) {
  const SpriteKind kind = KindOf(other);
  if (kind == SpriteKind::Meteorite) return;
  if (kind == SpriteKind::Car) {
    // The sinking car has reached the lava body: the life is over.
    Race.RaceRunning = false;
    Race.CarCaught = false;
    World.ByeByeMyCar();
    return;
  }
  other.Kill();
}

TPropastPlus2::TPropastPlus2(platform::SpriteEngine& engine, RaceWorld& world)
    : TPropastPiece(engine, world, 2, StateOf(world).ChasmPiece2Made, 0.05) {}

TPropastPlus3::TPropastPlus3(platform::SpriteEngine& engine, RaceWorld& world)
    : TPropastPiece(engine, world, 3, StateOf(world).ChasmPiece3Made, 0.05) {}

}  // namespace krantovar
