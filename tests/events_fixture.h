#pragma once
// A race after its intro with the road cleared but the lava kept, for tests of the lava, the
// meteorites, the pickups and the equipment. The car stands on its home line, its grace over,
// far from the city.
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/clock.h"
#include "platform/random.h"
#include "race/propast.h"
#include "race_fixture.h"

namespace kvtest {

struct EventsGame : RaceGame {
  EventsGame() {
    ClearRoadKeepLava();
    R().StartGrace = false;
    R().Distance = 2000;
    R().SpeedStepTicks = 0;
    R().PaceTicks = 1;
  }

  // As ClearRoad, but the lava stays.
  void ClearRoadKeepLava() {
    for (platform::TSprite* s : form.SpriteEngine.Sprites()) {
      const bool keep =
          dynamic_cast<krantovar::TScrollBackground*>(s) ||
          dynamic_cast<krantovar::TCarSprite*>(s) || dynamic_cast<krantovar::Tcr_prSprite*>(s) ||
          dynamic_cast<krantovar::Tcr_prSprite1*>(s) || dynamic_cast<krantovar::TIndexGorod*>(s) ||
          dynamic_cast<krantovar::TPropast*>(s) || typeid(*s) == typeid(platform::TImageSprite);
      if (!keep) s->Kill();
    }
    form.SpriteEngine.CollectDead();
  }

  // Whether a sprite is still in the scene and not killed. A killed sprite is freed at the end
  // of its tick, so tests ask the engine rather than the sprite.
  bool Alive(const platform::TSprite* sprite) const {
    for (platform::TSprite* s : form.SpriteEngine.Sprites())
      if (s == sprite) return !s->Dying();
    return false;
  }

  krantovar::TPropast& Lava() { return *Live<krantovar::TPropast>().at(0); }

  // Makes a sprite and puts its top-left corner at (x, y).
  template <class T, class... Args>
  T* Place(double x, double y, Args&&... args) {
    T* s = form.SpriteEngine.Add<T>(form.World, std::forward<Args>(args)...);
    s->X = x;
    s->Y = y;
    return s;
  }
  // Puts a sprite over the car's nose.
  template <class T, class... Args>
  T* PlaceOnCar(Args&&... args) {
    return Place<T>(Car().X, Car().Y - 20, std::forward<Args>(args)...);
  }

  // The generator as the game leaves it after a reseed at the time of the tick that the last
  // Step() ran: the sprites reseed from the clock right before they roll.
  platform::RandomGenerator SeededAtLastTick() const {
    platform::VirtualClock tickTime;
    tickTime.HoldCounterWithinPass(true);
    tickTime.Advance(clock.Milliseconds() - 15);
    platform::RandomGenerator rng;
    rng.Randomize(tickTime);
    return rng;
  }

  // How often a sound was requested since the last TakeSounds.
  static int Count(const std::vector<std::string>& sounds, const std::string& name) {
    int n = 0;
    for (const std::string& s : sounds) n += s == name;
    return n;
  }
};

}  // namespace kvtest
