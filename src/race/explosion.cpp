/*
 * Sets up an explosion 10 pixels right of the hit point. It plays its patterns once, drifts down
 * with the road and kills itself when its Y passes 700.
 */
#include "race/explosion.h"

#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

Explosion::Explosion(platform::SpriteEngine& engine, RaceWorld& world, double x, double y)
    : RaceSprite(engine, world, RacePicture("boom"), SpriteKind::Explosion) {
  X = x + 10;
  Y = y;
  Z = 2;
  FrameCount = Image->PatternCount();
  FrameLoop = false;
  FrameSpeed = 0.25;
}

void Explosion::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  ScrollWithRoad();
  if (Y > 700) Kill();
}

}  // namespace krantovar
