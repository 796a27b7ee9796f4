/*
 * Keeps the nitro flames below the car, following its X each tick, and removes them once the nitro
 * ends, the car is caught or its health runs out.
 */
#include "race/nitro_flames.h"

#include <cmath>

#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

NitroFlames::NitroFlames(platform::SpriteEngine& engine, RaceWorld& world)
    : RaceSprite(engine, world, RacePicture("nitroFlames"), SpriteKind::NitroFlames) {
  X = Race.CarX;
  Y = Race.CarY + 90;
  Z = 2;
}

void NitroFlames::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  if (!Race.NitroActive) Kill();
  // Three pixels up and down as the distance grows.
  X = Race.CarX;
  // Y stays between 92 and 98 pixels below the car's Y.
  Y = Race.CarY + 95 + 3 * std::sin(Race.Distance / 3.0);
  if (Race.CarCaught || Race.Health <= 0) Kill();
}

}  // namespace krantovar
