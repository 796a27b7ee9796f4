/*
 * Builds the road's sprites: the scrolling background, traffic, posts and trees, scenery, and two
 * sensors beyond the screen's edges. Road objects move through MoveOnRoad and, when the player's
 * car overlaps them, call back into RaceWorld for the damage and then the crash sound or a lost
 * life. Every random roll follows World.Randomize, so placement follows from the seed and the
 * commands' times. Traffic recycles itself: a crashed car adds a fresh one, the kill zone removes
 * what scrolls off the bottom, and the top sensor adds one extra car.
 */
#include "race/road.h"

#include "race/explosion.h"
#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

// ---- Background ----

RoadBackground::RoadBackground(platform::SpriteEngine& engine, RaceWorld& world)
    : platform::BackgroundSprite(engine), world_(world) {
  Image = &world.FindImage(RacePicture("background"));
  SetMapSize(200, 10);  // every cell shows pattern 0
  Tiled = true;
  X = 0;
  Y = 0;
  Z = 0;
}

// Ignores moveCount: the road shifts by one Speed per call, and only while the race runs; Tiled
// repeats the picture whatever Y reaches.
void RoadBackground::OnMove(int /*moveCount*/) {
  if (world_.State().RaceRunning) Y += world_.State().Speed;
}

// ---- Traffic ----

std::string TrafficCar::RollPicture(RaceWorld& world) {
  // Level 1 has only intact cars, levels 2 and 3 a wreck four times in five, later levels
  // only wrecks.
  static const char* const kWrecks[] = {RacePicture("cars_broken4"), RacePicture("cars_broken1"),
                                        RacePicture("cars_broken2"), RacePicture("cars_broken3")};
  static const char* const kIntact[] = {RacePicture("cars_ok4"), RacePicture("cars_ok1"),
                                        RacePicture("cars_ok2"), RacePicture("cars_ok3")};
  world.Randomize();
  // Up to level 3 the roll has five outcomes, and 4 is the only intact one. Level 1 still makes
  // the roll before forcing 4, so one roll is made whatever the level. An intact car then rolls
  // again for its picture.
  int r = world.State().Level <= 3 ? world.Rng.Random(5) : world.Rng.Random(4);
  if (world.State().Level == 1) r = 4;
  if (r < 4) return kWrecks[r];
  return kIntact[world.Rng.Random(4)];
}

TrafficCar::TrafficCar(platform::SpriteEngine& engine, RaceWorld& world, double y, SpriteKind kind)
    : RaceSprite(engine, world, RollPicture(world), kind) {
  // Reseeded again after the picture roll. Random(4) then picks lane 0 to 3, so lane 2 sits at
  // RoadMargin + 22 + 2 * LaneSpacing.
  World.Randomize();
  X = Race.RoadMargin + 22 + World.Rng.Random(4) * Race.LaneSpacing;
  Y = y;
  Z = 2;
}

void TrafficCar::OnMove(int moveCount) { MoveOnRoad(moveCount); }

void TrafficCar::Crash(platform::Sprite& /*car*/) {
  Engine().Add<Explosion>(World, X, Y);
  // One car killed and one added keeps the number of traffic cars on the road steady; the damage
  // comes after.
  Kill();
  Engine().Add<RoadTraffic>(World);
  // No lower limit on the speed here: the car's own limits apply on its next move.
  World.TakeCrash();
}

RoadTraffic::RoadTraffic(platform::SpriteEngine& engine, RaceWorld& world)
    : TrafficCar(engine, world, -50.0, SpriteKind::Traffic) {}

void RoadTraffic::OnHit(platform::Sprite& other, bool& /*done*/) {
  if (KindOf(other) != SpriteKind::Car) return;
  // During the level intro a car in the way just vanishes.
  if (World.LevelIntroTimer.Enabled()) {
    Kill();
    return;
  }
  Crash(other);
  // While the car flies off at a level end, nothing sounds and no life is lost.
  if (Race.RaceRunning) {
    // Y grows downwards (objects start at -50 and the kill zone waits at 800), so this nudges the
    // player's car 2 up the screen.
    other.Y -= 2;
    World.CrashSoundOrLoseLife();
  }
}

OpeningTraffic::OpeningTraffic(platform::SpriteEngine& engine, RaceWorld& world, double y)
    : TrafficCar(engine, world, y, SpriteKind::OpeningTraffic) {}

void OpeningTraffic::OnHit(platform::Sprite& other, bool& /*done*/) {
  if (KindOf(other) != SpriteKind::Car) return;
  // Unlike RoadTraffic, neither the intro nor RaceRunning is checked: the crash always sounds or
  // costs a life, and the push is 20 instead of 2.
  Crash(other);
  other.Y -= 20;
  World.CrashSoundOrLoseLife();
}

// ---- Posts and trees ----

RoadsideObstacle::RoadsideObstacle(platform::SpriteEngine& engine, RaceWorld& world,
                                   const std::string& picture, double x, int z)
    : RaceSprite(engine, world, picture, SpriteKind::Roadside) {
  X = x;
  Y = -50.0;
  Z = z;
}

void RoadsideObstacle::OnMove(int moveCount) { MoveOnRoad(moveCount); }

void RoadsideObstacle::OnHit(platform::Sprite& other, bool& /*done*/) {
  // Hit is never cleared here, so each obstacle hurts only once and then stays on the road.
  if (KindOf(other) != SpriteKind::Car || Hit) return;
  if (World.LevelIntroTimer.Enabled()) {
    Kill();
    return;
  }
  Hit = true;
  World.TakeCrash();
  // A floor after TakeCrash: a car at speed 0 that loses two units would reach -2, and it is held
  // at -1 instead.
  if (Race.Speed < -1) Race.Speed = -1;
  Explode(other);
  World.CrashSoundOrLoseLife();
}

Post::Post(platform::SpriteEngine& engine, RaceWorld& world)
    : RoadsideObstacle(engine, world, RacePicture("stolb"), 500.0, 3) {}

void Post::Explode(platform::Sprite& car) { Engine().Add<Explosion>(World, car.X, car.Y); }

FallenTree::FallenTree(platform::SpriteEngine& engine, RaceWorld& world)
    : RoadsideObstacle(engine, world, RacePicture("tree"), 50.0, 4) {}

void FallenTree::Explode(platform::Sprite& /*car*/) {
  // Placed from Race.CarX and CarY, 15 left and 90 up, rather than at the hit sprite's position as
  // a post does.
  Engine().Add<Explosion>(World, Race.CarX - 15, Race.CarY - 90);
}

// ---- Scenery ----

RoadsideRocks::RoadsideRocks(platform::SpriteEngine& engine, RaceWorld& world)
    : RaceSprite(engine, world, RacePicture("rocks"), SpriteKind::Rocks) {
  World.Randomize();
  World.Randomize();
  X = World.Rng.Random(2) == 1 ? 700.0 : 0.0;
  Y = 0.0;
  Z = 2;
}

void RoadsideRocks::OnMove(int moveCount) { MoveOnRoad(moveCount); }

Puddle::Puddle(platform::SpriteEngine& engine, RaceWorld& world)
    : RaceSprite(engine, world, RacePicture("luja"), SpriteKind::Puddle) {
  static const double kX[] = {100, 250, 400, 550};
  World.Randomize();
  World.Randomize();
  X = kX[World.Rng.Random(4)];
  Y = -50.0;
  Z = 1;
}

void Puddle::OnMove(int moveCount) { MoveOnRoad(moveCount); }

// ---- Sprites outside the screen ----

KillZone::KillZone(platform::SpriteEngine& engine, RaceWorld& world)
    : RaceSprite(engine, world, RacePicture("cr_pr"), SpriteKind::KillZone) {
  Height = 50;
  X = 0;
  Y = 800.0;
  Z = 2;
  FrameCount = Image->PatternCount();
  FrameLoop = false;
  FrameSpeed = 0;
}

void KillZone::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  CheckHits();
}

void KillZone::OnHit(platform::Sprite& other, bool& /*done*/) { other.Kill(); }

TopSensor::TopSensor(platform::SpriteEngine& engine, RaceWorld& world)
    : RaceSprite(engine, world, RacePicture("zzz"), SpriteKind::TopSensor) {
  X = 0;
  Y = -150.0;
  Z = 2;
  FrameCount = Image->PatternCount();
  FrameLoop = false;
  FrameSpeed = 0;
}

void TopSensor::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  CheckHits();
}

void TopSensor::OnHit(platform::Sprite& other, bool& /*done*/) {
  if (KindOf(other) != SpriteKind::Traffic) return;
  // Opening traffic is another kind and never triggers this. With Collidable off, only the first
  // later traffic car adds a car.
  Collidable = false;
  Engine().Add<RoadTraffic>(World);
}

}  // namespace krantovar
