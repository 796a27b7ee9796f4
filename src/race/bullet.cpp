#include "race/bullet.h"

#include "race/boom.h"
#include "race/race_assets.h"
#include "race/race_world.h"
#include "race/road.h"

namespace krantovar {

TBuletSprite::TBuletSprite(platform::SpriteEngine& engine, RaceWorld& world)
    : TRaceSprite(engine, world, RacePicture("bulet"), SpriteKind::Bullet) {
  Race.BulletFlying = true;
  X = Race.CarX + 8;
  Y = Race.CarY;
  Z = Race.CarZ;
  Race.Score += 5;
  World.PlaySound(RaceSound("shoot"));
}

void TBuletSprite::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  CheckHits();
  if (Y < 0) {
    Kill();
    Race.BulletFlying = false;
  }
  // It does not scroll with the road.
  if (Race.RaceRunning) Y -= 20;
}

void TBuletSprite::OnHit(platform::TSprite& other, bool& /*done*/) {
  // Only later traffic can be shot; opening traffic and the roadside let the bullet by.
  if (KindOf(other) != SpriteKind::Traffic) return;
  World.PlaySound(RaceSound("boom"));
  Engine().Add<TBoomSprite>(World, X, Y);
  other.Kill();
  Race.BulletFlying = false;
  Race.Score += 20;
  Engine().Add<TWallSprite>(World);
  // Drawn once more up and to the left of the hit, then gone.
  X -= 35;
  Y -= 35;
  Kill();
}

}  // namespace krantovar
