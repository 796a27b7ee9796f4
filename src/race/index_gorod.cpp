/*
 * Shows the city sign at the top right; during level-end stage 1 it grows a pixel a tick while
 * drifting left and down.
 */
#include "race/index_gorod.h"

#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

TIndexGorod::TIndexGorod(platform::SpriteEngine& engine, RaceWorld& world)
    : TRaceSprite(engine, world, RacePicture("m_gorod"), SpriteKind::CitySign) {
  X = 730;
  Y = 0;
  Z = 10;
}

void TIndexGorod::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  if (Race.LevelEndStage != 1) return;
  // At width 200 the growth stops and the level end moves on to stage 2.
  if (Width == 200) {
    Race.LevelEndStage = 2;
    return;
  }
  X -= 3.3;
  Y += 1.5;
  ++Width;
  ++Height;
}

}  // namespace krantovar
