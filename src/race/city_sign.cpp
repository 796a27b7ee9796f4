/*
 * Places the city sign at the top right and, during level-end stage 1, grows it a pixel per move
 * while sliding it left and down.
 */
#include "race/city_sign.h"

#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

CitySign::CitySign(platform::SpriteEngine& engine, RaceWorld& world)
    : RaceSprite(engine, world, RacePicture("m_gorod"), SpriteKind::CitySign) {
  X = 730;
  Y = 0;
  Z = 10;
}

void CitySign::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  if (Race.LevelEndStage != 1) return;
  // Growth stops at 200 wide and the level end moves to stage 2.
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
