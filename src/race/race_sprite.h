#pragma once
#include <string>

#include "platform/sprites.h"

namespace krantovar {

class RaceWorld;
struct RaceState;

// Common ground of the race's picture sprites: the main window they act on, its race state,
// and the road's scroll.
class TRaceSprite : public platform::TImageSprite {
 public:
  TRaceSprite(platform::SpriteEngine& engine, RaceWorld& world, const std::string& picture);

 protected:
  // Writes where a sprite that rolled its place comes in ("spawn PICTURE X Y"), so that a
  // demo's trace shows what its rolls did.
  void TraceSpawn(const std::string& picture) const;
  // Moves down with the road by Speed while the race runs (up while reversing).
  void ScrollWithRoad();
  // The move of everything that lies on the road: animation, own hit test, scroll.
  void MoveOnRoad(int moveCount);

  RaceWorld& World;
  RaceState& Race;
};

}  // namespace krantovar
