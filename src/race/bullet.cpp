#include "race/bullet.h"

#include "race/explosion.h"
#include "race/race_assets.h"
#include "race/race_world.h"
#include "race/road.h"

namespace krantovar {

Bullet::Bullet(platform::SpriteEngine& engine, RaceWorld& world)
    : RaceSprite(engine, world, RacePicture("bulet"), SpriteKind::Bullet) {
  Race.BulletFlying = true;
  X = Race.CarX + 8;
  Y = Race.CarY;
  Z = Race.CarZ;
  Race.Score += 5;
  World.PlaySound(RaceSound("shoot"));
}

void Bullet::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  CheckHits();
  if (Y < 0) {
    Kill();
    Race.BulletFlying = false;
  }
  // It does not scroll with the road.
  if (Race.RaceRunning) Y -= 20;
}

void Bullet::OnHit(platform::Sprite& other, bool& /*done*/) {
  // Only later traffic can be shot; opening traffic and the roadside let the bullet by.
  if (KindOf(other) != SpriteKind::Traffic) return;
  World.PlaySound(RaceSound("boom"));
  Engine().Add<Explosion>(World, X, Y);
  other.Kill();
  Race.BulletFlying = false;
  Race.Score += 20;
  Engine().Add<RoadTraffic>(World);
  // Drawn once more up and to the left of the hit, then gone.
  X -= 35;
  Y -= 35;
  Kill();
}

}  // namespace krantovar
