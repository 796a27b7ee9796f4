#include "race/bullet.h"
#include "race/race_world.h"

namespace krantovar {

void RaceWorld::FireBullet() { engine_.Add<TBuletSprite>(*this); }

}  // namespace krantovar
