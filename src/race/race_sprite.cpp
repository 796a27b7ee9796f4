#include "race/race_sprite.h"

#include "platform/numbers.h"
#include "race/race_world.h"

namespace krantovar {

TRaceSprite::TRaceSprite(platform::SpriteEngine& engine, RaceWorld& world,
                         const std::string& picture, SpriteKind kind)
    : platform::TImageSprite(engine, world.FindImage(picture)),
      World(world),
      Race(world.race_),
      kind_(kind) {}

RaceState& TRaceSprite::StateOf(RaceWorld& world) { return world.race_; }

void TRaceSprite::TraceSpawn(const std::string& picture) const {
  platform::Trace& trace = World.GetTrace();
  if (trace.Enabled())
    trace.Line("spawn " + picture + " " + std::to_string(platform::Round(X)) + " " +
               std::to_string(platform::Round(Y)));
}

void TRaceSprite::ScrollWithRoad() {
  if (Race.RaceRunning) Y += Race.Speed;
}

void TRaceSprite::MoveOnRoad(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  CheckHits();
  ScrollWithRoad();
}

SpriteKind KindOf(const platform::TSprite& sprite) {
  const auto* race = dynamic_cast<const TRaceSprite*>(&sprite);
  return race != nullptr ? race->Kind() : SpriteKind::Backdrop;
}

}  // namespace krantovar
