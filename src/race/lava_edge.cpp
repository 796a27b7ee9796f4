#include "race/lava_edge.h"

#include <cstdlib>

#include "platform/numbers.h"
#include "race/damage.h"
#include "race/explosion.h"
#include "race/lava_pieces.h"
#include "race/meteorite.h"
#include "race/race_assets.h"
#include "race/race_world.h"
#include "race/road.h"

namespace krantovar {

LavaEdge::LavaEdge(platform::SpriteEngine& engine, RaceWorld& world)
    : RaceSprite(engine, world, RacePicture("propast"), SpriteKind::ChasmEdge) {
  X = 0;
  // Level 1 starts with the lava in sight; later levels give a little more room.
  Y = Race.Level == 1 ? 550.0 : 620.0;
  Z = 1;
  FrameStart = 0;
  FrameCount = Image->PatternCount();
  FrameLoop = true;
  FrameSpeed = 0.1;
}

void LavaEdge::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  // Nothing happens during the level intro, a pause or the level end.
  if (!Race.RaceRunning) return;

  // A new life's first moments: the lava waits until the car is under way.
  if (!Race.StartGrace) {
    Creep();
    PushBack();
  }
  // Reversing pulls the lava up fast, grace or not.
  if (Race.Speed < 0) Y -= World.Rng.Random(2 * std::abs(Race.Speed)) + 1;
  Race.ChasmY = Y;

  MakePieces();
  CheckHits();
}

void LavaEdge::Creep() {
  // The faster the car can go, the faster the lava creeps; standing still it creeps slowest.
  if (Race.Speed < 4) {
    Race.ChasmCreepInterval = kStandstillCreepInterval;
  } else {
    for (const DamageRow& row : kDamageTable)
      if (row.maxSpeed == Race.MaxSpeed) Race.ChasmCreepInterval = row.creepInterval;
  }
  World.Randomize();
  // One pixel up every ChasmCreepInterval ticks.
  ++Race.PaceTicks;
  if (Race.PaceTicks > Race.ChasmCreepInterval) {
    Y -= 1;
    Race.PaceTicks = 1;
  }
}

void LavaEdge::PushBack() {
  // Driving pushes the lava down: nothing up to speed 4, up to 4 pixels a tick at speed 14.
  if (Race.Speed > 0)
    Y += World.Rng.Random(static_cast<int32_t>(platform::Round(Race.Speed / 3.0)));
  // Pushed out of sight, it comes back to just below the screen's edge.
  if (Y > 660) Y = 650;
}

void LavaEdge::MakePieces() {
  // The lava body below the edge, one piece a piece-height lower each, once the edge has
  // climbed far enough for it to show.
  const double h = Race.ChasmPieceHeight;
  if (Y + h < 600 && !Race.ChasmPiece1Made) Engine().Add<LavaPiece1>(World);
  if (Y + 2 * h < 600 && Race.ChasmPiece1Made && !Race.ChasmPiece2Made)
    Engine().Add<LavaPiece2>(World);
  if (Y + 3 * h < 600 && Race.ChasmPiece1Made && Race.ChasmPiece2Made && !Race.ChasmPiece3Made)
    Engine().Add<LavaPiece3>(World);
}

void LavaEdge::OnHit(platform::Sprite& other, bool& /*done*/) {
  // Nothing is prey once the car is going under.
  const SpriteKind kind = KindOf(other);
  if (LavaPassesBy(kind) || Race.CarCaught) return;
  World.Randomize();
  const int32_t remaining = Race.LevelLength - Race.Distance;

  if (ComesBackFromTheLava(kind)) {
    // Near the city the road empties: what reaches the lava passes through it untouched.
    if (remaining < 1000) return;
    const int roll = World.Rng.Random(101);
    if (roll <= 10)
      Engine().Add<Post>(World);
    else if (roll <= 25)
      Engine().Add<FallenTree>(World);
    else if (roll <= 32)
      Engine().Add<Puddle>(World);
    else
      Engine().Add<RoadTraffic>(World);
  }

  if (kind == SpriteKind::Car) {
    // Only once the lava reaches the car's middle row; a car with a wheel in it drives on.
    if (other.Y + other.Height / 2.0 >= Y) CatchCar(other);
    return;
  }

  Engine().Add<Explosion>(World, other.X, other.Y);
  other.Kill();
  // Anything the lava swallows may throw a meteorite out of it, from level 2 on.
  if (Race.Level > 1 && remaining >= 1000) {
    World.Randomize();
    if (World.Rng.Random(Race.MeteorOdds + 1) == 0 && Race.RaceRunning && Race.Speed != 0)
      Engine().Add<Meteorite>(World);
  }
}

void LavaEdge::CatchCar(platform::Sprite& car) {
  World.PlaySound(RaceSound("boom"));
  Engine().Add<Explosion>(World, Race.CarX, Race.CarY);
  // Speed -1 makes the car sink, one pixel a tick, until the lava body below ends the life.
  Race.Speed = -1;
  car.Visible = false;
  Race.CarCaught = true;
  // A nitro would hold the speed at kNitroSpeed and lift the car out again for ever: it ends here.
  if (Race.NitroActive) World.EndNitro();
}

}  // namespace krantovar
