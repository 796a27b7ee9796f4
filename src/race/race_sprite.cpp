/*
 * Common base of the race's picture sprites: it binds the world and its race state, tags each
 * sprite with a SpriteKind, and gives road objects one move of animation, hit test, then scroll.
 */
#include "race/race_sprite.h"

#include "platform/numbers.h"
#include "race/race_world.h"

namespace krantovar {

RaceSprite::RaceSprite(platform::SpriteEngine& engine, RaceWorld& world, const std::string& picture,
                       SpriteKind kind)
    : platform::ImageSprite(engine, world.FindImage(picture)),
      World(world),
      Race(world.race_),
      kind_(kind) {}

// Lets a derived class bind a race flag in its base initialiser, as the lava pieces do.
RaceState& RaceSprite::StateOf(RaceWorld& world) { return world.race_; }

void RaceSprite::TraceSpawn(const std::string& picture) const {
  platform::Trace& trace = World.GetTrace();
  if (trace.Enabled())
    trace.Line("spawn " + picture + " " + std::to_string(platform::Round(X)) + " " +
               std::to_string(platform::Round(Y)));
}

void RaceSprite::ScrollWithRoad() {
  if (Race.RaceRunning) Y += Race.Speed;
}

void RaceSprite::MoveOnRoad(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  // Hits are tested before the scroll, at the place the sprite had before this tick's road step.
  CheckHits();
  ScrollWithRoad();
}

SpriteKind KindOf(const platform::Sprite& sprite) {
  const auto* race = dynamic_cast<const RaceSprite*>(&sprite);
  return race != nullptr ? race->Kind() : SpriteKind::Backdrop;
}

}  // namespace krantovar
