#include "race/meteorite.h"

#include "platform/numbers.h"
#include "race/crater.h"
#include "race/explosion.h"
#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

Meteorite::Meteorite(platform::SpriteEngine& engine, RaceWorld& world)
    : RaceSprite(engine, world, RacePicture("meteorit"), SpriteKind::Meteorite) {
  World.Randomize();
  const int32_t spread = Race.MeteorSpread;
  X = static_cast<double>(platform::Round(Race.CarX) + spread - World.Rng.Random(2 * spread + 1));
  // Aimed at the car's column, it is moved just to its right two times in three.
  if (Race.CarX - 35 <= X && X <= Race.CarX + 85) {
    const int roll = World.Rng.Random(3);
    if (roll == 1 || roll == 2) X = Race.CarX + 95;
  }
  Y = 500;
  Z = 10;  // above the HUD panels
  FrameStart = 0;
  FrameCount = Image->PatternCount();
  FrameLoop = true;
  FrameSpeed = 0.5;
  TraceSpawn(RacePicture("meteorit"));
  World.PlaySound(RaceSound("meteorCreate"));
}

void Meteorite::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  if (!Race.RaceRunning) return;
  if (Y < 0) Kill();
  // From level 3 it comes down on the road before it leaves the screen.
  if (Race.Level > 2 && Y < 150) {
    Engine().Add<Explosion>(World, X, Y);
    World.PlaySound(RaceSound("boom"));
    Engine().Add<Crater>(World, X, Y);
    Kill();
  }
  // It flies straight up, whatever the road does.
  Y -= 10;
  CheckHits();
}

void Meteorite::OnHit(platform::Sprite& other, bool& /*done*/) {
  if (Race.Level <= 2) return;
  const SpriteKind kind = KindOf(other);
  if (IsTraffic(kind)) {
    Engine().Add<Explosion>(World, X, Y);
    World.PlaySound(RaceSound("boom"));
    Engine().Add<Crater>(World, X, Y);
    // The wreck burns out of sight but is still in the way.
    other.Visible = false;
    Kill();
    return;
  }
  if (kind == SpriteKind::Car) {
    // Hurts even a blinking or a sinking car.
    World.PlaySound(RaceSound("boom"));
    Engine().Add<Explosion>(World, Race.CarX, Race.CarY);
    Race.Health -= 15;
    if (World.GetTrace().Enabled()) World.GetTrace().Line("hit meteorit car");
    Kill();
  }
}

}  // namespace krantovar
