/*
 * Keeps the roof gun at a fixed offset from the car on each move, playing its patterns once.
 */
#include "race/guns_car.h"

#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

TGunsCar::TGunsCar(platform::SpriteEngine& engine, RaceWorld& world)
    : TRaceSprite(engine, world, RacePicture("pistolet"), SpriteKind::RoofGun) {
  FramePos = 0;
  FrameCount = Image->PatternCount();
  FrameLoop = false;
  FrameSpeed = 0.25;
  FollowTheCar();
  Z = 3;  // above the car
}

void TGunsCar::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  FollowTheCar();
  // The gun is removed when the car is caught, when its health runs out or when the level end
  // begins.
  if (Race.CarCaught || Race.Health <= 0 || Race.LevelEndStage != 0) Kill();
}

void TGunsCar::FollowTheCar() {
  X = Race.CarX + 6;
  Y = Race.CarY + 20;
}

}  // namespace krantovar
