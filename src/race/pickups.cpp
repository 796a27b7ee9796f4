#include "race/pickups.h"

#include <utility>

#include "race/damage.h"
#include "race/equipment_icons.h"
#include "race/nitro_flames.h"
#include "race/race_assets.h"
#include "race/race_world.h"
#include "race/roof_gun.h"

namespace krantovar {

Pickup::Pickup(platform::SpriteEngine& engine, RaceWorld& world, const std::string& picture,
               std::string sound, int laneOffset, double startY, bool killBelow)
    : RaceSprite(engine, world, picture, SpriteKind::Pickup),
      sound_(std::move(sound)),
      killBelow_(killBelow) {
  World.Randomize();
  X = Race.RoadMargin + laneOffset + World.Rng.Random(4) * Race.LaneSpacing;
  Y = startY;
  Z = 2;
  FramePos = 0;
  FrameCount = Image->PatternCount();
  FrameLoop = true;
  FrameSpeed = 0.2;
  TraceSpawn(picture);
}

void Pickup::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  CheckHits();
  if (killBelow_ && Y >= 1000) Kill();
  // A reversing car makes pickups drift up; nothing removes them at the top.
  ScrollWithRoad();
}

void Pickup::OnHit(platform::Sprite& other, bool& /*done*/) {
  if (KindOf(other) != SpriteKind::Car) return;
  World.PlaySound(sound_);
  Kill();
  Collect();
}

ExtraLifePickup::ExtraLifePickup(platform::SpriteEngine& engine, RaceWorld& world)
    : Pickup(engine, world, RacePicture("live"), RaceSound("live"), 60, 25, true) {}

void ExtraLifePickup::Collect() {
  ++Race.Lives;
  Race.Score += 20;
}

GunPickup::GunPickup(platform::SpriteEngine& engine, RaceWorld& world)
    : Pickup(engine, world, RacePicture("guns"), RaceSound("bell"), 55, -40, true) {}

void GunPickup::Collect() {
  Race.GunsLoaded = true;
  // Every gun pickup puts one more on the roof; the icon comes only with the first shots.
  Engine().Add<RoofGun>(World);
  if (Race.Ammo <= 0) Engine().Add<GunIcon>(World);
  Race.Ammo += 5;
  Race.Score += 20;
}

BonusPickup::BonusPickup(platform::SpriteEngine& engine, RaceWorld& world)
    : Pickup(engine, world, RacePicture("bonus"), RaceSound("beep"), 55, -40, true) {}

void BonusPickup::Collect() { Race.Score += 100; }

InstantStopPickup::InstantStopPickup(platform::SpriteEngine& engine, RaceWorld& world)
    : Pickup(engine, world, RacePicture("stopMe"), RaceSound("beep"), 55, -40, false) {}

void InstantStopPickup::Collect() {
  Race.StopMeLoaded = true;
  Race.Score += 20;
  if (Race.StopMeLeft <= 0) Engine().Add<InstantStopIcon>(World);
  Race.StopMeLeft += 5;
}

NitroPickup::NitroPickup(platform::SpriteEngine& engine, RaceWorld& world)
    : Pickup(engine, world, RacePicture("nitro"), RaceSound("beep"), 55, -40, false) {}

void NitroPickup::Collect() {
  Race.NitroActive = true;
  Race.Score += 50;
  if (!World.NitroTimer.Enabled()) Engine().Add<NitroIcon>(World);
  // A second nitro during a nitro restarts the count but not the timer, and saves the
  // nitro speed of the moment as the one to come back to.
  Race.NitroSavedSpeed = Race.Speed;
  Race.Speed = kNitroSpeed;
  Race.NitroTicks = 0;
  Engine().Add<NitroFlames>(World);
  World.NitroTimer.SetEnabled(true);
}

RepairPickup::RepairPickup(platform::SpriteEngine& engine, RaceWorld& world)
    : Pickup(engine, world, RacePicture("helth"), RaceSound("beep"), 55, -40, true) {}

void RepairPickup::Collect() {
  Race.Health += 20;
  if (Race.Health > 100) Race.Health = 100;
  Race.Score += 20;
}

}  // namespace krantovar
