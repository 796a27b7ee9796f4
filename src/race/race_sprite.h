#pragma once
#include <cstdint>
#include <string>

#include "platform/sprites.h"

namespace krantovar {

class RaceWorld;
struct RaceState;

// What a sprite is to the race's rules. The rules that depend on what they meet (the lava,
// the bullet, a meteorite, the car's own hit rule) ask the kind rather than the class, so a
// new sprite states once what it is and every rule treats it accordingly.
enum class SpriteKind : uint8_t {
  Backdrop,        // not a race sprite: the road's background, the HUD panels
  Car,             // the player's car
  Traffic,         // parked cars and wrecks that come during the race (RoadTraffic)
  OpeningTraffic,  // the parked cars a life starts with (OpeningTraffic)
  Roadside,        // posts and fallen trees
  Rocks,           // roadside rocks, scenery only
  Puddle,
  Splash,      // what a puddle becomes when the car drives through it
  ChasmEdge,   // the lava's edge (LavaEdge)
  ChasmBody,   // the first lava piece below the edge: it ends a sinking car's life
  ChasmPiece,  // the lower lava pieces: to be seen only
  Explosion,
  Meteorite,
  Crater,
  Bullet,
  Pickup,
  RoofGun,      // the gun shown on the car
  NitroFlames,  // the flames behind the car
  Icon,         // the equipment indicators at the left edge
  CitySign,
  KillZone,   // below the screen: removes what scrolls past
  TopSensor,  // above the screen: adds traffic
};

// Traffic of either kind: what a meteorite knocks out.
constexpr bool IsTraffic(SpriteKind k) {
  return k == SpriteKind::Traffic || k == SpriteKind::OpeningTraffic;
}

// What the lava lets pass untouched: its own burning body, explosions, meteorites on their
// way out of it and the indicator icons. Everything else that reaches it burns.
constexpr bool LavaPassesBy(SpriteKind k) {
  return k == SpriteKind::ChasmBody || k == SpriteKind::Explosion || k == SpriteKind::Meteorite ||
         k == SpriteKind::Icon;
}

// The obstacles of the road: one the lava swallows comes back at the top of the road as a
// new obstacle while the city is still far, so the road never runs empty.
constexpr bool ComesBackFromTheLava(SpriteKind k) {
  return IsTraffic(k) || k == SpriteKind::Roadside || k == SpriteKind::Puddle ||
         k == SpriteKind::Splash;
}

// Common ground of the race's picture sprites: the race world they act on, its race state,
// what kind of sprite they are, and the road's scroll.
class RaceSprite : public platform::ImageSprite {
 public:
  RaceSprite(platform::SpriteEngine& engine, RaceWorld& world, const std::string& picture,
             SpriteKind kind);

  SpriteKind Kind() const { return kind_; }

 protected:
  // Writes where a sprite that rolled its place comes in ("spawn PICTURE X Y"), so that a
  // demo's trace shows what its rolls did.
  void TraceSpawn(const std::string& picture) const;
  // Moves down with the road by Speed while the race runs (up while reversing).
  void ScrollWithRoad();
  // The move of everything that lies on the road: animation, own hit test, scroll.
  void MoveOnRoad(int moveCount);
  // The race state a sprite of `world` changes (for what a derived sprite binds before its
  // base is made).
  static RaceState& StateOf(RaceWorld& world);

  RaceWorld& World;
  RaceState& Race;

 private:
  SpriteKind kind_;
};

// The kind of any sprite of the race scene: Backdrop for those that are no race sprites.
SpriteKind KindOf(const platform::Sprite& sprite);

}  // namespace krantovar
