#include "race/pickups.h"

#include <utility>

#include "race/damage.h"
#include "race/guns_car.h"
#include "race/index_icons.h"
#include "race/nitro_car.h"
#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

TPickup::TPickup(platform::SpriteEngine& engine, RaceWorld& world, const std::string& picture,
                 std::string sound, int laneOffset, double startY, bool killBelow)
    : TRaceSprite(engine, world, picture, SpriteKind::Pickup),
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

void TPickup::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  CheckHits();
  if (killBelow_ && Y >= 1000) Kill();
  // A reversing car makes pickups drift up; nothing removes them at the top.
  ScrollWithRoad();
}

void TPickup::OnHit(platform::TSprite& other, bool& /*done*/) {
  if (KindOf(other) != SpriteKind::Car) return;
  World.PlaySound(sound_);
  Kill();
  Collect();
}

TLiveSprite::TLiveSprite(platform::SpriteEngine& engine, RaceWorld& world)
    : TPickup(engine, world, RacePicture("live"), RaceSound("live"), 60, 25, true) {}

void TLiveSprite::Collect() {
  ++Race.Lives;
  Race.Score += 20;
}

TGunsSprite::TGunsSprite(platform::SpriteEngine& engine, RaceWorld& world)
    : TPickup(engine, world, RacePicture("guns"), RaceSound("bell"), 55, -40, true) {}

void TGunsSprite::Collect() {
  Race.GunsLoaded = true;
  // Every gun pickup puts one more on the roof; the icon comes only with the first shots.
  Engine().Add<TGunsCar>(World);
  if (Race.Ammo <= 0) Engine().Add<TIndexGuns>(World);
  Race.Ammo += 5;
  Race.Score += 20;
}

TBonusSprite::TBonusSprite(platform::SpriteEngine& engine, RaceWorld& world)
    : TPickup(engine, world, RacePicture("bonus"), RaceSound("beep"), 55, -40, true) {}

void TBonusSprite::Collect() { Race.Score += 100; }

TStopMeSprite::TStopMeSprite(platform::SpriteEngine& engine, RaceWorld& world)
    : TPickup(engine, world, RacePicture("stopMe"), RaceSound("beep"), 55, -40, false) {}

void TStopMeSprite::Collect() {
  Race.StopMeLoaded = true;
  Race.Score += 20;
  if (Race.StopMeLeft <= 0) Engine().Add<TIndexStopMe>(World);
  Race.StopMeLeft += 5;
}

TNitroSprite::TNitroSprite(platform::SpriteEngine& engine, RaceWorld& world)
    : TPickup(engine, world, RacePicture("nitro"), RaceSound("beep"), 55, -40, false) {}

void TNitroSprite::Collect() {
  Race.NitroActive = true;
  Race.Score += 50;
  if (!World.Timer_Nitro.Enabled()) Engine().Add<TIndexNitro>(World);
  // A second nitro during a nitro restarts the count but not the timer, and saves the
  // nitro speed of the moment as the one to come back to.
  Race.NitroSavedSpeed = Race.Speed;
  Race.Speed = kNitroSpeed;
  Race.NitroTicks = 0;
  Engine().Add<TNitroCar>(World);
  World.Timer_Nitro.SetEnabled(true);
}

TMedicSprite::TMedicSprite(platform::SpriteEngine& engine, RaceWorld& world)
    : TPickup(engine, world, RacePicture("helth"), RaceSound("beep"), 55, -40, true) {}

void TMedicSprite::Collect() {
  Race.Health += 20;
  if (Race.Health > 100) Race.Health = 100;
  Race.Score += 20;
}

}  // namespace krantovar
