/*
 * Sets up a one-shot explosion 10 pixels right of the given point, which then scrolls with the
 * road and kills itself once its Y passes 700.
 */
#include "race/boom.h"

#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

TBoomSprite::TBoomSprite(platform::SpriteEngine& engine, RaceWorld& world, double x, double y)
    : TRaceSprite(engine, world, RacePicture("boom"), SpriteKind::Explosion) {
  X = x + 10;
  Y = y;
  Z = 2;
  FrameCount = Image->PatternCount();
  FrameLoop = false;
  FrameSpeed = 0.25;
}

void TBoomSprite::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  ScrollWithRoad();
  if (Y > 700) Kill();
}

}  // namespace krantovar
