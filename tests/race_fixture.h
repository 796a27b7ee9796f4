#pragma once
// A race started from the main menu in the main window, with its level intro over, for the
// race tests that need the window: the keys and the controller as the game wires them, the
// pause's screen timer, the game-over screen, the pictures drawn. Tests of the race's rules
// alone use the headless RaceRig (race_rig.h). The trace is written to the test's working
// folder.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "game_harness.h"
#include "platform/input.h"
#include "race_scene.h"

namespace kvtest {

struct RaceGame : Game, RaceScene<RaceGame> {
  std::string tracePath = (work.Path() / "trace.txt").string();

  explicit RaceGame(bool skipIntro = true) {
    // The race tests foretell rolls from the tick's time.
    krantovar::RaceWorldProbe::HoldCounterWithinTick(form.TheGame.World, true);
    app.GetTrace().Open(tracePath);
    Start();
    Step();  // brings the clock to the first frame tick: from now on every step is a tick
    Key(platform::vk::Escape);  // splash -> main menu
    Key(platform::vk::Return);  // main menu -> race
    if (skipIntro) form.TheGame.World.LevelIntroTimer.OnTimer();
    TakeSounds();
  }

  krantovar::RaceWorld& World() { return form.TheGame.World; }
  platform::SpriteEngine& Sprites() { return form.TheGame.Canvas.SpriteEngine; }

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
