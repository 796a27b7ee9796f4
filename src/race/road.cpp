#include "race/road.h"

#include "race/boom.h"
#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

// ---- Background ----

TScrollBackground::TScrollBackground(platform::SpriteEngine& engine, RaceWorld& world)
    : platform::TBackgroundSprite(engine), world_(world) {
  Image = &world.FindImage(RacePicture("background"));
  SetMapSize(200, 10);  // every cell shows pattern 0
  Tiled = true;
  X = 0;
  Y = 0;
  Z = 0;
}

void TScrollBackground::OnMove(int /*moveCount*/) {
  if (world_.State().RaceRunning) Y += world_.State().Speed;
}

// ---- Traffic ----

std::string TTrafficCar::RollPicture(RaceWorld& world) {
  // Level 1 has only intact cars, levels 2 and 3 a wreck four times in five, later levels
  // only wrecks.
  static const char* const kWrecks[] = {RacePicture("cars_broken4"), RacePicture("cars_broken1"),
                                        RacePicture("cars_broken2"), RacePicture("cars_broken3")};
  static const char* const kIntact[] = {RacePicture("cars_ok4"), RacePicture("cars_ok1"),
                                        RacePicture("cars_ok2"), RacePicture("cars_ok3")};
  world.Randomize();
  int r = world.State().Level <= 3 ? world.Rng.Random(5) : world.Rng.Random(4);
  if (world.State().Level == 1) r = 4;
  if (r < 4) return kWrecks[r];
  return kIntact[world.Rng.Random(4)];
}

TTrafficCar::TTrafficCar(platform::SpriteEngine& engine, RaceWorld& world, double y,
                         SpriteKind kind)
    : TRaceSprite(engine, world, RollPicture(world), kind) {
  World.Randomize();
  X = Race.RoadMargin + 22 + World.Rng.Random(4) * Race.LaneSpacing;
  Y = y;
  Z = 2;
}

void TTrafficCar::OnMove(int moveCount) { MoveOnRoad(moveCount); }

void TTrafficCar::Crash(platform::TSprite& /*car*/) {
  Engine().Add<TBoomSprite>(World, X, Y);
  Kill();
  Engine().Add<TWallSprite>(World);
  // No lower limit on the speed here: the car's own limits apply on its next move.
  World.TakeCrash();
}

TWallSprite::TWallSprite(platform::SpriteEngine& engine, RaceWorld& world)
    : TTrafficCar(engine, world, -50.0, SpriteKind::Traffic) {}

void TWallSprite::OnHit(platform::TSprite& other, bool& /*done*/) {
  if (KindOf(other) != SpriteKind::Car) return;
  // During the level intro a car in the way just vanishes.
  if (World.Timer_Level.Enabled()) {
    Kill();
    return;
  }
  Crash(other);
  // While the car flies off at a level end, nothing sounds and no life is lost.
  if (Race.RaceRunning) {
    other.Y -= 2;
    World.CrashSoundOrLoseLife();
  }
}

TFirstWallSprite::TFirstWallSprite(platform::SpriteEngine& engine, RaceWorld& world, double y)
    : TTrafficCar(engine, world, y, SpriteKind::OpeningTraffic) {}

void TFirstWallSprite::OnHit(platform::TSprite& other, bool& /*done*/) {
  if (KindOf(other) != SpriteKind::Car) return;
  Crash(other);
  other.Y -= 20;
  World.CrashSoundOrLoseLife();
}

// ---- Posts and trees ----

TRoadsideObstacle::TRoadsideObstacle(platform::SpriteEngine& engine, RaceWorld& world,
                                     const std::string& picture, double x, int z)
    : TRaceSprite(engine, world, picture, SpriteKind::Roadside) {
  X = x;
  Y = -50.0;
  Z = z;
}

void TRoadsideObstacle::OnMove(int moveCount) { MoveOnRoad(moveCount); }

void TRoadsideObstacle::OnHit(platform::TSprite& other, bool& /*done*/) {
  if (KindOf(other) != SpriteKind::Car || Hit) return;
  if (World.Timer_Level.Enabled()) {
    Kill();
    return;
  }
  Hit = true;
  World.TakeCrash();
  if (Race.Speed < -1) Race.Speed = -1;
  Explode(other);
  World.CrashSoundOrLoseLife();
}

TStolb::TStolb(platform::SpriteEngine& engine, RaceWorld& world)
    : TRoadsideObstacle(engine, world, RacePicture("stolb"), 500.0, 3) {}

void TStolb::Explode(platform::TSprite& car) { Engine().Add<TBoomSprite>(World, car.X, car.Y); }

TTree::TTree(platform::SpriteEngine& engine, RaceWorld& world)
    : TRoadsideObstacle(engine, world, RacePicture("tree"), 50.0, 4) {}

void TTree::Explode(platform::TSprite& /*car*/) {
  Engine().Add<TBoomSprite>(World, Race.CarX - 15, Race.CarY - 90);
}

// ---- Scenery ----

TRocksMassovka::TRocksMassovka(platform::SpriteEngine& engine, RaceWorld& world)
    : TRaceSprite(engine, world, RacePicture("rocks"), SpriteKind::Rocks) {
  World.Randomize();
  World.Randomize();
  X = World.Rng.Random(2) == 1 ? 700.0 : 0.0;
  Y = 0.0;
  Z = 2;
}

void TRocksMassovka::OnMove(int moveCount) { MoveOnRoad(moveCount); }

TLuja::TLuja(platform::SpriteEngine& engine, RaceWorld& world)
    : TRaceSprite(engine, world, RacePicture("luja"), SpriteKind::Puddle) {
  static const double kX[] = {100, 250, 400, 550};
  World.Randomize();
  World.Randomize();
  X = kX[World.Rng.Random(4)];
  Y = -50.0;
  Z = 1;
}

void TLuja::OnMove(int moveCount) { MoveOnRoad(moveCount); }

// ---- Sprites outside the screen ----

Tcr_prSprite::Tcr_prSprite(platform::SpriteEngine& engine, RaceWorld& world)
    : TRaceSprite(engine, world, RacePicture("cr_pr"), SpriteKind::KillZone) {
  Height = 50;
  X = 0;
  Y = 800.0;
  Z = 2;
  FrameCount = Image->PatternCount();
  FrameLoop = false;
  FrameSpeed = 0;
}

void Tcr_prSprite::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  CheckHits();
}

void Tcr_prSprite::OnHit(platform::TSprite& other, bool& /*done*/) { other.Kill(); }

Tcr_prSprite1::Tcr_prSprite1(platform::SpriteEngine& engine, RaceWorld& world)
    : TRaceSprite(engine, world, RacePicture("zzz"), SpriteKind::TopSensor) {
  X = 0;
  Y = -150.0;
  Z = 2;
  FrameCount = Image->PatternCount();
  FrameLoop = false;
  FrameSpeed = 0;
}

void Tcr_prSprite1::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  CheckHits();
}

void Tcr_prSprite1::OnHit(platform::TSprite& other, bool& /*done*/) {
  if (KindOf(other) != SpriteKind::Traffic) return;
  Collidable = false;
  Engine().Add<TWallSprite>(World);
}

}  // namespace krantovar
