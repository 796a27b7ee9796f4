#pragma once
// A race without the main window: the race world over a headless surface, a few plain
// pictures of the race's names and sizes, the race's timers on a virtual clock, and a host
// that writes down what the race asks of the game. Each Step is one pass of the game's loop
// (due timers, then one race tick) and moves the clock on 15 ms, as in the game.
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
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
#include "race/race_world.h"
#include "race/run_check.h"
#include "race_scene.h"
#include "screens/bindings.h"

namespace kvtest {

// The race's pictures as plain strips of the sizes the collection is built with (the rules
// rely on them: hit boxes, the lava pieces' height, the lanes), read from the very list the
// collection is packed from; the road is opaque so that it covers the surface.
// A collection's pictures as plain strips of the sizes in its list (assets/FOLDER/pictures.list).
inline std::vector<std::unique_ptr<platform::Picture>> PlainPictures(const std::string& folder) {
  std::ifstream list(std::string(KV_SOURCE_DIR) + "/assets/" + folder + "/pictures.list");
  std::vector<std::unique_ptr<platform::Picture>> pictures;
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '|');) {
      const size_t first = field.find_first_not_of(' ');
      const size_t last = field.find_last_not_of(' ');
      fields.push_back(first == std::string::npos ? "" : field.substr(first, last - first + 1));
    }
    if (fields.size() != 5) continue;
    const int w = std::stoi(fields[2]), h = std::stoi(fields[3]), patterns = std::stoi(fields[4]);
    const std::vector<uint8_t> grey(size_t(w) * patterns * h * 4, 0x80);
    pictures.push_back(
        std::make_unique<platform::Picture>(fields[0], w, h, patterns, grey.data(), true));
  }
  return pictures;
}

inline std::vector<std::unique_ptr<platform::Picture>> RacePictures() {
  return krantovar::PlainRacePictures();
}

struct RaceRig : krantovar::RaceHost, RaceScene<RaceRig> {
  // The loop's time, which each tick's command carries.
  platform::VirtualClock clock;
  platform::Trace trace;
  platform::Display draw;
  platform::ImageList pictures;
  platform::SpriteEngine engine{draw};
  platform::Input input;
  krantovar::RaceWorld world{engine, pictures, trace, draw, *this};

  // What the race asked of the host.
  std::vector<std::string> sounds;
  bool gameOverShown = false;

  // A race started, with its level intro over unless `skipIntro` is false.
  explicit RaceRig(bool skipIntro = true) {
    // The race tests foretell rolls from the tick's time (see SeededAtLastTick).
    krantovar::RaceWorldProbe::HoldCounterWithinTick(world, true);
    // Nothing here looks at pixels; the texts are still measured for the HUD's layout.
    draw.SetDrawingOff(true);
    pictures.UseCollection("race pictures", RacePictures());
    input.SetKeyTable(krantovar::Bindings::Defaults().DrivingKeys());
    world.Start(kTestSeed);
    if (skipIntro) world.LevelIntroTimer.OnTimer();
    sounds.clear();
  }

  krantovar::RaceWorld& World() { return world; }
  platform::SpriteEngine& Sprites() { return engine; }

  // Any seed will do; the tests foretell rolls from it.
  static constexpr uint64_t kTestSeed = 20261213;

  // One pass of the loop: the race tick with the keys held (its timers fire in it, by the
  // command's time); the race ticks no more once it has handed over to the game-over screen.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) Step(krantovar::TickCommand{});
  }
  // One pass whose command also carries the presses of `presses` (fire, pause, the
  // confirmation); the held keys and the time are filled in as the game fills them.
  void Step(krantovar::TickCommand presses) {
    clock.BeginPass();
    if (!gameOverShown) {
      input.Update();
      for (int s = 0; s < platform::isStateCount; ++s)
        presses.held[size_t(s)] = input.Has(platform::InputState(s));
      presses.timeMs = clock.Milliseconds();
      world.Tick(presses);
    }
    clock.Advance(platform::kFrameIntervalMs);
  }
  void Hold(uint16_t key) { input.KeyDown(key); }
  void Release(uint16_t key) { input.KeyUp(key); }
  void TogglePause() { krantovar::RaceWorldProbe::TogglePause(world); }
  // The exit confirmation standing over the race (or gone), as the race sees it.
  void SetConfirmationOpen(bool open) {
    krantovar::RaceWorldProbe::SetConfirmationOpen(world, open);
  }

  // The sounds requested since the last call (or since the race started).
  std::vector<std::string> TakeSounds() { return std::exchange(sounds, {}); }

  // The generator as the game leaves it after a reseed at the time of the tick that the last
  // Step() ran: the sprites reseed from the race's clock right before they roll.
  platform::RandomGenerator SeededAtLastTick() {
    krantovar::RaceClock tickTime = world.Clock();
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
};

}  // namespace kvtest
