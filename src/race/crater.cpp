#include "race/crater.h"

#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

Crater::Crater(platform::SpriteEngine& engine, RaceWorld& world, double x, double y)
    : RaceSprite(engine, world, RacePicture("sledMeteorita"), SpriteKind::Crater) {
  X = x - 20;
  Y = y + 10;
  Z = 1;
  // Glows once, then rests on its last, cooled pattern.
  FrameCount = Image->PatternCount();
  FrameLoop = false;
  FrameSpeed = 0.25;
}

void Crater::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  ScrollWithRoad();
  CheckHits();
}

}  // namespace krantovar
