#include "race/bullet.h"
#include "race/race_world.h"

namespace krantovar {

void RaceWorld::Fire() {
  if (!Race.RaceRunning || !Race.GunsLoaded || Race.BulletFlying) return;
  engine_.Add<TBuletSprite>(*this);
  --Race.Ammo;
  if (Race.Ammo == 0) Race.GunsLoaded = false;
}

}  // namespace krantovar
