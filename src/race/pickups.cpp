#include "race/pickups.h"

#include <utility>

#include "app/main_form.h"
#include "race/car.h"
#include "race/guns_car.h"
#include "race/index_icons.h"
#include "race/nitro_car.h"

namespace krantovar {

TPickup::TPickup(platform::SpriteEngine& engine, TMainForm& form, const std::string& picture,
                 std::string sound, int laneOffset, double startY, bool killBelow)
    : TRaceSprite(engine, form, picture), sound_(std::move(sound)), killBelow_(killBelow) {
  Form.Rng.Randomize(Form.App.GetClock());
  X = Race.RoadMargin + laneOffset + Form.Rng.Random(4) * Race.LaneSpacing;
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
  if (!dynamic_cast<TCarSprite*>(&other)) return;
  Form.PlaySound(sound_);
  Kill();
  Collect();
}

TLiveSprite::TLiveSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TPickup(engine, form, "live", "live", 60, 25, true) {}

void TLiveSprite::Collect() {
  ++Race.Lives;
  Form.Score += 20;
}

TGunsSprite::TGunsSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TPickup(engine, form, "guns", "bell", 55, -40, true) {}

void TGunsSprite::Collect() {
  Race.GunsLoaded = true;
  // Every gun pickup puts one more on the roof; the icon comes only with the first shots.
  Engine().Add<TGunsCar>(Form);
  if (Race.Ammo <= 0) Engine().Add<TIndexGuns>(Form);
  Race.Ammo += 5;
  Form.Score += 20;
}

TBonusSprite::TBonusSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TPickup(engine, form, "bonus", "beep", 55, -40, true) {}

void TBonusSprite::Collect() { Form.Score += 100; }

TStopMeSprite::TStopMeSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TPickup(engine, form, "stopMe", "beep", 55, -40, false) {}

void TStopMeSprite::Collect() {
  Race.StopMeLoaded = true;
  Form.Score += 20;
  if (Race.StopMeLeft <= 0) Engine().Add<TIndexStopMe>(Form);
  Race.StopMeLeft += 5;
}

TNitroSprite::TNitroSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TPickup(engine, form, "nitro", "beep", 55, -40, false) {}

void TNitroSprite::Collect() {
  Race.NitroActive = true;
  Form.Score += 50;
  if (!Form.Timer_Nitro.Enabled()) Engine().Add<TIndexNitro>(Form);
  // A second nitro during a nitro restarts the count but not the timer, and saves the
  // nitro speed of the moment as the one to come back to.
  Race.NitroSavedSpeed = Race.Speed;
  Race.Speed = 15;
  Race.NitroTicks = 0;
  Engine().Add<TNitroCar>(Form);
  Form.Timer_Nitro.SetEnabled(true);
}

TMedicSprite::TMedicSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TPickup(engine, form, "helth", "beep", 55, -40, true) {}

void TMedicSprite::Collect() {
  Race.Health += 20;
  if (Race.Health > 100) Race.Health = 100;
  Form.Score += 20;
}

}  // namespace krantovar
