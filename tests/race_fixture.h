#pragma once
// A race started from the main menu, with its level intro over, for tests that set the race
// state directly and watch a few ticks. The trace is written to the test's working folder.
#include <cstdint>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "game_harness.h"
#include "platform/input.h"
#include "race/car.h"
#include "race/index_gorod.h"
#include "race/road.h"

namespace kvtest {

struct RaceGame : Game {
  std::string tracePath = (work.Path() / "trace.txt").string();

  explicit RaceGame(bool skipIntro = true) {
    // The race tests foretell rolls from the tick's time (see SeededAtLastTick).
    clock.HoldCounterWithinPass(true);
    app.GetTrace().Open(tracePath);
    Start();
    Step();  // brings the clock to the first frame tick: from now on every step is a tick
    Key(platform::vk::Escape);  // splash -> main menu
    Key(platform::vk::Return);  // main menu -> race
    if (skipIntro) form.World.Timer_Level.OnTimer();
    TakeSounds();
  }

  krantovar::RaceState& R() { return form.World.Race; }

  // The live sprites of a kind, in creation order.
  template <class T>
  std::vector<T*> Live() {
    std::vector<T*> out;
    for (platform::TSprite* s : form.SpriteEngine.Sprites())
      if (auto* t = dynamic_cast<T*>(s); t && !s->Dying()) out.push_back(t);
    return out;
  }
  krantovar::TCarSprite& Car() { return *Live<krantovar::TCarSprite>().at(0); }

  // Leaves only the scene's fixed sprites (background, car, the sprites above and below the
  // screen, HUD panels, city sign), so that nothing but the test's own sprites meets the car.
  void ClearRoad() {
    for (platform::TSprite* s : form.SpriteEngine.Sprites()) {
      const bool fixed =
          dynamic_cast<krantovar::TScrollBackground*>(s) ||
          dynamic_cast<krantovar::TCarSprite*>(s) || dynamic_cast<krantovar::Tcr_prSprite*>(s) ||
          dynamic_cast<krantovar::Tcr_prSprite1*>(s) || dynamic_cast<krantovar::TIndexGorod*>(s) ||
          typeid(*s) == typeid(platform::TImageSprite);
      if (!fixed) s->Kill();
    }
    form.SpriteEngine.CollectDead();
  }
  // Race ticks on a clear road.
  void Drive(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      Step();
      ClearRoad();
    }
  }
  void Hold(uint16_t key) { form.KeyDown(key, {}); }
  void Release(uint16_t key) { form.KeyUp(key, {}); }

  // The sounds requested since the last call (or since the race started).
  std::vector<std::string> TakeSounds() {
    app.GetTrace().Close();
    std::vector<std::string> sounds;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("sound ", 0) == 0 && line.rfind("sound stop", 0) != 0)
        sounds.push_back(line.substr(6));
    app.GetTrace().Open(tracePath);
    return sounds;
  }
};

}  // namespace kvtest
