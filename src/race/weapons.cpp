/*
 * Fires a bullet only while the race runs, the guns are loaded and no bullet is flying; the last
 * round unloads the guns.
 */
#include "race/bullet.h"
#include "race/race_world.h"

namespace krantovar {

void RaceWorld::Fire() {
  if (!race_.RaceRunning || !race_.GunsLoaded || race_.BulletFlying) return;
  engine_.Add<Bullet>(*this);
  --race_.Ammo;
  if (race_.Ammo == 0) race_.GunsLoaded = false;
}

}  // namespace krantovar
