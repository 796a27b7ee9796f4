/*
 * Each move advances the gun's one-time unfolding animation and puts it back on the car's roof. It
 * removes itself once the car is caught, out of health or into a level end.
 */
#include "race/roof_gun.h"

#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

RoofGun::RoofGun(platform::SpriteEngine& engine, RaceWorld& world)
    : RaceSprite(engine, world, RacePicture("pistolet"), SpriteKind::RoofGun) {
  FramePos = 0;
  FrameCount = Image->PatternCount();
  FrameLoop = false;
  FrameSpeed = 0.25;
  FollowTheCar();
  Z = 3;  // above the car
}

void RoofGun::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  FollowTheCar();
  if (Race.CarCaught || Race.Health <= 0 || Race.LevelEndStage != 0) Kill();
}

void RoofGun::FollowTheCar() {
  X = Race.CarX + 6;
  Y = Race.CarY + 20;
}

}  // namespace krantovar
