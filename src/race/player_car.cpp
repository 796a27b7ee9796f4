#include "race/player_car.h"

#include <cstdlib>

#include "platform/numbers.h"
#include "race/damage.h"
#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

namespace {
// Coasting with no key held loses a step of speed every 32 ticks, whatever the damage.
constexpr int32_t kCoastStepDelay = 30;
}  // namespace

using platform::isButton1;
using platform::isButton2;
using platform::isDown;
using platform::isLeft;
using platform::isRight;
using platform::isUp;

PlayerCar::PlayerCar(platform::SpriteEngine& engine, RaceWorld& world)
    : RaceSprite(engine, world, RacePicture("All_car"), SpriteKind::Car) {
  static const double kStartX[] = {148, 298, 448, 598};
  X = kStartX[World.Rng.Random(4)];
  Y = Race.HomeLine();
  Z = 2;
}

void PlayerCar::OnMove(int moveCount) {
  // FrameCount stays 0, so this puts the car back on pattern 0; the damage step below sets
  // the pattern again on running ticks.
  platform::ImageSprite::OnMove(moveCount);
  if (Race.Paused) return;

  // The level is complete: the car flies off the top, fastest halfway through the countdown.
  if (World.LevelCountdownTimer.Enabled() && !World.LevelIntroTimer.Enabled()) {
    const int n = Race.LevelCompleteTicks;
    Y -= 0.4 * n * (10 - n);
    Race.CarY = Y;
    return;
  }

  if (Race.Speed > 2) {
    Race.StartGrace = false;
    Visible = true;
  }
  if (Race.StartGrace) {
    // Blinks 20 ticks on, 20 off.
    ++Race.PaceTicks;
    if (Race.PaceTicks > 20) {
      Visible = !Visible;
      Race.PaceTicks = 1;
    }
  }
  if (!Race.RaceRunning) return;
  if (Race.Health < 0) Race.Health = 0;
  if (Race.CarCaught) {
    // Sinking into the chasm (it set Speed to -1).
    Y -= Race.Speed;
    Race.CarY = Y;
    return;
  }

  ApplyDamage();

  const TickCommand& in = World.Command();
  const int sideways = std::abs(Race.Speed);
  if (in.Has(isLeft) && !Race.CreepBack) X -= sideways;
  if (in.Has(isRight) && !Race.CreepBack) X += sideways;

  if (in.Has(isUp)) Accelerate();
  if (in.Has(isDown) && Race.StandstillFrames > 120) BrakeAndReverse();

  if (in.Has(isButton2) && Race.Speed != 0) {
    // Hand brake: the race frame takes the speed off, a step every fifth tick.
    if (Race.SpeedStepTicks == 8) Y -= 1;
    World.PlaySound(RaceSound("ruchnik"));
    Race.HandBrake = true;
  }
  if (in.Has(isButton1) && Race.StopMeLoaded && !Race.CreepBack) {
    // Instant stop: one use per tick the button is held.
    Race.Speed = 0;
    World.PlaySound(RaceSound("ruchnik2"));
    --Race.StopMeLeft;
    if (Race.StopMeLeft == 0) Race.StopMeLoaded = false;
  }
  if (!in.Has(isUp) && !in.Has(isDown)) Coast();

  KeepOnRoad();
  LimitSpeed();
  Race.CarX = X;
  Race.CarY = Y;
  Race.CarZ = Z;
  CheckHits();
}

void PlayerCar::ApplyDamage() {
  if (Race.Health > 100) return;
  for (const DamageRow& row : kDamageTable) {
    if (Race.Health >= row.minHealth) {
      FramePos = row.pattern;
      Race.SpeedStepDelay = row.stepDelay;
      Race.MaxSpeed = row.maxSpeed;
      return;
    }
  }
}

bool PlayerCar::SpeedStepDue(int32_t delay, bool allowed) {
  if (Race.SpeedStepTicks > delay && allowed) {
    Race.SpeedStepTicks = 0;
    return true;
  }
  ++Race.SpeedStepTicks;
  return false;
}

void PlayerCar::NextStepAtOnce() { Race.SpeedStepTicks = Race.SpeedStepDelay + 5; }

void PlayerCar::LeaveCreep() {
  if (!Race.CreepBack) return;
  Race.CreepBack = false;
  NextStepAtOnce();
}

void PlayerCar::Accelerate() {
  LeaveCreep();
  if (Race.HandBrake) return;
  if (Race.SpeedStepTicks == 20) Y -= 1;
  if (SpeedStepDue(Race.SpeedStepDelay)) ++Race.Speed;
}

void PlayerCar::BrakeAndReverse() {
  LeaveCreep();
  if (Race.SpeedStepTicks == 8) Y += 1;
  if (SpeedStepDue(Race.SpeedStepDelay)) --Race.Speed;
}

void PlayerCar::Coast() {
  // Rolling forward: slows down a step every 32 ticks, except in a level's first 500 units.
  if (Race.Speed > 0) {
    if (Race.SpeedStepTicks == 8) Y -= 1;
    if (SpeedStepDue(kCoastStepDelay, Race.Distance > 500)) --Race.Speed;
  }
  // Rolling back: comes to a stop the same way.
  if (Race.Speed < 0) {
    if (Race.SpeedStepTicks == 8) Y += 1;
    if (SpeedStepDue(kCoastStepDelay)) ++Race.Speed;
  }
  // Stopped above the home line: slide back a pixel a tick while the road creeps at Speed 1.
  if (Race.Speed == 0 && Y < Race.HomeLine()) {
    Y += 1;
    Race.Speed = 1;
    Race.CreepBack = true;
    NextStepAtOnce();
  }
}

void PlayerCar::KeepOnRoad() {
  if (X < Race.RoadMargin) X = Race.RoadMargin + 5;
  if (X > Race.ScreenWidth - Race.RoadMargin - 60) X = Race.ScreenWidth - Race.RoadMargin - 60;
  if (Y > Race.HomeLine()) {
    Y = Race.HomeLine();
    Race.CreepBack = false;
  }
  if (Y < 5) Y = 5;
}

void PlayerCar::LimitSpeed() {
  const int reverseLimit = -static_cast<int>(platform::Round(Race.MaxSpeed / 2.0));
  if (Race.Speed > Race.MaxSpeed && !Race.NitroActive) Race.Speed = Race.MaxSpeed;
  if (Race.Speed < reverseLimit) Race.Speed = reverseLimit;
  if (Race.StartGrace && Race.Speed < 0) Race.Speed = 0;
}

void PlayerCar::OnHit(platform::Sprite& other, bool& /*done*/) {
  // A crater deep enough under the car stops it to a crawl and ends a nitro boost.
  const SpriteKind kind = KindOf(other);
  if (kind == SpriteKind::Crater && other.Y - Y > 15) {
    if (Race.NitroActive) World.EndNitro();
    Race.Speed = 1;
  }
  // The gun on the roof goes once its last shot is fired.
  if (kind == SpriteKind::RoofGun && !Race.GunsLoaded) other.Kill();
  if (kind == SpriteKind::Puddle) {
    World.PlaySound(RaceSound("luja"));
    Engine().Add<PuddleSplash>(World, other.X, other.Y);
    other.Kill();
  }
  // A splash whose middle is not above the car's top throws the car past it sideways. The
  // extra distance is random, up to the speed (either way, for a car reversing through it).
  if (kind == SpriteKind::Splash && other.Height / 2.0 >= Y - other.Y) {
    const double d = (X + Width / 2.0) - (other.X + other.Width / 2.0);
    const int extra = World.Rng.Random(std::abs(Race.Speed));
    if (d >= 0)
      X = other.X - 2 - Width - extra;
    else
      X = other.X + other.Width + 2 + extra;
    Y = Y - 5 - Race.Speed;
  }
}

PuddleSplash::PuddleSplash(platform::SpriteEngine& engine, RaceWorld& world, double x, double y)
    : RaceSprite(engine, world, RacePicture("lujaUje"), SpriteKind::Splash) {
  X = x + 10;
  Y = y;
  Z = 2;
}

void PuddleSplash::OnMove(int moveCount) { MoveOnRoad(moveCount); }

}  // namespace krantovar
