#pragma once
// What the race tests ask of a race scene, whether it runs headless (race_rig.h) or in the
// main window (race_fixture.h): the live sprites of a kind, the car, a cleared road, ticks.
#include <utility>
#include <vector>

#include "platform/sprites.h"
#include "race/city_sign.h"
#include "race/player_car.h"
#include "race/race_sprite.h"
#include "race/race_world.h"
#include "race/road.h"
#include "race_probe.h"

namespace kvtest {

// `Self` gives World(), Sprites() and Step() (one pass of the loop, one race tick).
template <class Self>
struct RaceScene {
  krantovar::RaceState& R() { return RaceOf(self().World()); }

  // The live sprites of a class, in creation order.
  template <class T>
  std::vector<T*> Live() {
    std::vector<T*> out;
    for (platform::Sprite* s : self().Sprites().Sprites())
      if (auto* t = dynamic_cast<T*>(s); t && !s->Dying()) out.push_back(t);
    return out;
  }
  krantovar::PlayerCar& Car() { return *Live<krantovar::PlayerCar>().at(0); }

  // Leaves only the scene's fixed sprites (background, car, the sprites above and below the
  // screen, HUD panels, city sign), so that nothing but the test's own sprites meets the car.
  void ClearRoad() { Clear(false); }
  // As ClearRoad, but the lava stays.
  void ClearRoadKeepLava() { Clear(true); }
  // Race ticks on a clear road.
  void Drive(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      self().Step();
      ClearRoad();
    }
  }

  // Whether a sprite is still in the scene and not killed. A killed sprite is freed at the end
  // of its tick, so tests ask the engine rather than the sprite.
  bool Alive(const platform::Sprite* sprite) {
    for (platform::Sprite* s : self().Sprites().Sprites())
      if (s == sprite) return !s->Dying();
    return false;
  }

  // Makes a sprite and puts its top-left corner at (x, y).
  template <class T, class... Args>
  T* Place(double x, double y, Args&&... args) {
    T* s = self().Sprites().template Add<T>(self().World(), std::forward<Args>(args)...);
    s->X = x;
    s->Y = y;
    return s;
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  void Clear(bool keepLava) {
    using krantovar::SpriteKind;
    for (platform::Sprite* s : self().Sprites().Sprites()) {
      const SpriteKind k = krantovar::KindOf(*s);
      const bool fixed = k == SpriteKind::Backdrop || k == SpriteKind::Car ||
                         k == SpriteKind::KillZone || k == SpriteKind::TopSensor ||
                         k == SpriteKind::CitySign || (keepLava && k == SpriteKind::ChasmEdge);
      if (!fixed) s->Kill();
    }
    self().Sprites().CollectDead();
  }
};

}  // namespace kvtest
