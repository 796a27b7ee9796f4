#pragma once
// A race without the main window: the race world over a headless surface, a few plain
// pictures of the race's names and sizes, the race's timers on a virtual clock, and a host
// that writes down what the race asks of the game. Each Step is one pass of the game's loop
// (due timers, then one race tick) and moves the clock on 15 ms, as in the game.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/pictures.h"
#include "platform/random.h"
#include "platform/sprites.h"
#include "platform/surface.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "race/driving_keys.h"
#include "race/race_world.h"
#include "race_scene.h"

namespace kvtest {

// The race's pictures as plain strips of the sizes the rules rely on (hit boxes, the lava
// pieces' height, the lanes); the road is opaque so that it covers the surface.
inline std::vector<std::unique_ptr<platform::Picture>> RacePictures() {
  struct Shape {
    const char* name;
    int w, h, patterns;
  };
  static const Shape kShapes[] = {
      {"background", 800, 600, 1},  {"All_car", 60, 100, 4},      {"lujaUje", 70, 60, 1},
      {"cars_ok1", 56, 100, 1},     {"cars_ok2", 56, 100, 1},     {"cars_ok3", 56, 100, 1},
      {"cars_ok4", 56, 100, 1},     {"cars_broken1", 56, 100, 1}, {"cars_broken2", 56, 100, 1},
      {"cars_broken3", 56, 100, 1}, {"cars_broken4", 56, 100, 1}, {"stolb", 20, 70, 1},
      {"tree", 100, 120, 1},        {"rocks", 100, 100, 1},       {"luja", 70, 50, 1},
      {"cr_pr", 800, 50, 1},        {"zzz", 800, 120, 1},         {"m_helth", 70, 70, 1},
      {"m_speed", 60, 60, 1},       {"m_lives", 60, 55, 1},       {"m_gorod", 64, 48, 1},
      {"propast", 800, 150, 4},     {"propastPlus", 800, 150, 4}, {"meteorit", 40, 60, 6},
      {"sledMeteorita", 80, 70, 4}, {"boom", 90, 90, 8},          {"live", 40, 40, 4},
      {"guns", 40, 40, 4},          {"bonus", 40, 40, 4},         {"stopMe", 40, 40, 4},
      {"nitro", 40, 40, 4},         {"helth", 40, 40, 4},         {"bulet", 8, 20, 1},
      {"pistolet", 48, 40, 4},      {"nitroFlames", 60, 40, 1},   {"hud_plate", 12, 24, 3},
      {"hud_banner", 20, 46, 3},
  };
  std::vector<std::unique_ptr<platform::Picture>> pictures;
  for (const Shape& s : kShapes) {
    const std::vector<uint8_t> grey(size_t(s.w) * s.patterns * s.h * 4, 0x80);
    pictures.push_back(
        std::make_unique<platform::Picture>(s.name, s.w, s.h, s.patterns, grey.data(), true));
  }
  return pictures;
}

struct RaceRig : krantovar::RaceHost, RaceScene<RaceRig> {
  platform::VirtualClock clock;
  platform::TimerHost timers{clock};
  platform::Trace trace;
  platform::DXDraw draw;
  platform::ImageList pictures;
  platform::SpriteEngine engine{draw};
  platform::DXInput input;
  krantovar::RaceWorld world{engine, pictures, timers, clock, trace, draw, *this};

  // What the race asked of the host.
  std::vector<std::string> sounds;
  bool confirmationOpen = false;
  bool gameOverShown = false;

  // A race started, with its level intro over unless `skipIntro` is false.
  explicit RaceRig(bool skipIntro = true) {
    // The race tests foretell rolls from the tick's time (see SeededAtLastTick).
    clock.HoldCounterWithinPass(true);
    // Nothing here looks at pixels; the texts are still measured for the HUD's layout.
    draw.SetDrawingOff(true);
    pictures.UseCollection("race pictures", RacePictures());
    input.SetKeyTable(krantovar::DrivingKeys());
    world.Start();
    if (skipIntro) world.Timer_Level.OnTimer();
    sounds.clear();
  }

  krantovar::RaceWorld& World() { return world; }
  platform::SpriteEngine& Sprites() { return engine; }

  // One pass of the loop: the due timers, then the race tick with the keys held; the race
  // ticks no more once it has handed over to the game-over screen.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      clock.BeginPass();
      timers.FireDue();
      if (!gameOverShown) {
        input.Update();
        for (int s = 0; s < platform::isStateCount; ++s)
          world.Input.held[size_t(s)] = input.Has(platform::InputState(s));
        world.Tick(1);
      }
      timers.AdvanceVirtual(clock, clock.Milliseconds() + 15);
    }
  }
  void Hold(uint16_t key) { input.KeyDown(key); }
  void Release(uint16_t key) { input.KeyUp(key); }
  void TogglePause() { world.TogglePause(); }

  // The sounds requested since the last call (or since the race started).
  std::vector<std::string> TakeSounds() { return std::exchange(sounds, {}); }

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

 private:
  void PlaySound(const std::string& name) override { sounds.push_back(name); }
  void ShowGameOver() override { gameOverShown = true; }
  bool ConfirmationOpen() const override { return confirmationOpen; }
};

}  // namespace kvtest
