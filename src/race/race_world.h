#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/pictures.h"
#include "platform/random.h"
#include "platform/sprites.h"
#include "platform/surface.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "race/hud_painter.h"
#include "race/race_assets.h"
#include "race/race_clock.h"
#include "race/race_host.h"
#include "race/race_state.h"
#include "race/tick_command.h"

namespace krantovar {

// The engine's sound pieces, idle, middle and high revs. The race asks for them on every tick
// they should sound, so the wave list keeps one copy of each playing while it is asked for.
inline constexpr const char* kEngineIdle = RaceSound("back1");
inline constexpr const char* kEngineMiddle = RaceSound("forward1");
inline constexpr const char* kEngineHigh = RaceSound("forward2");
inline constexpr std::array<const char*, 3> kEngineSounds = {kEngineIdle, kEngineMiddle,
                                                             kEngineHigh};

// The race: its state, its clock, timers and random generator, the level flow and the race
// frame. Race sprites take the world they belong to.
//
// The world is the only writer of the race's state. From outside it takes a seed, one command
// per tick and a few verbs (start, give up, clear the game over); everything else reads. Its
// time is the commands' time and its rolls come from the seed, so a race is a pure function of
// its seed and its commands: a run of them plays the race again exactly.
class RaceWorld {
  // First, so that the timers below can join the host.
  RaceClock clock_;
  platform::TimerHost timers_{clock_};

 public:
  RaceWorld(platform::SpriteEngine& engine, platform::ImageList& pictures, platform::Trace& trace,
            platform::Display& draw, RaceHost& host);

  // ---- What the game may do to a race ----
  // A new race from `seed`: three lives, level 1 with its intro, the race's time at 0.
  void Start(uint64_t seed);
  // One race tick under its command: first the race's timers that are due by the command's
  // time (the level intro, the nitro's seconds, the countdown), then what was pressed since the
  // last tick (the confirmation's hold or resume, the pause, the fire button), then every sprite
  // moves (in creation order, which is also the order of hit testing: that order is part of the
  // game), then the race frame's own steps.
  void Tick(const TickCommand& command);
  // The race is left (the exit confirmation's YES, the game ending): nothing moves any more.
  void GiveUp();
  // The game-over screen has taken over the race that ran out of lives.
  void ClearGameOver();

  // ---- What the game may read ----
  const RaceState& State() const { return race_; }
  // The command of the last tick.
  const TickCommand& Command() const { return command_; }
  // The level intro or the countdown after a level is running: the race takes no pause and
  // cannot be left then.
  bool InLevelIntroOrCountdown() const {
    return LevelIntroTimer.Enabled() || LevelCountdownTimer.Enabled();
  }
  // The level's end has begun (the sign reached, or its countdown running): the race cannot
  // be left until the next level starts.
  bool LevelEnding() const { return LevelCountdownTimer.Enabled() || race_.LevelEndStage != 0; }
  // The exit confirmation may be opened over the race now (by the key that leaves it).
  bool CanHold() const { return !InLevelIntroOrCountdown() && !race_.Paused; }
  // The exit confirmation stands over the race: the banners hide and no crater is made.
  bool ConfirmationOpen() const { return held_; }
  // The race variables for the tick's trace line: " Name=value" pairs.
  std::string TraceFields() const;

  // Rolled right after a reseed from the race clock's counter, as the race always does.
  platform::RandomGenerator Rng;
  // The level intro (2 s), the nitro's seconds, the level-complete countdown (quarter seconds).
  platform::Timer LevelIntroTimer;
  platform::Timer NitroTimer;
  platform::Timer LevelCountdownTimer;
  std::string FontFace = "Arial";

  // ---- The race's own rules, for its sprites ----
  // Starts level Level + 1 with its two-second intro.
  void NextLevel();
  // Takes a life and, if one is left, rebuilds the race scene for the next.
  void LoseLife();
  // A crash into something on the road: three health per unit of speed (none in a life's
  // first moments, while the car blinks) and two units of speed.
  void TakeCrash();
  // After a crash: the crash sound while health is left; else the explosion and a life lost.
  void CrashSoundOrLoseLife();
  // Ends a nitro boost before its time (a crater, the lava): its seconds and timer stop; the
  // speed stays as the cause left it.
  void EndNitro();

  void Randomize() { Rng.Randomize(clock_); }
  void PlaySound(const std::string& name) { host_.PlaySound(name); }
  platform::Picture& FindImage(const std::string& name) { return pictures_.FindImage(name); }
  platform::SpriteEngine& Sprites() { return engine_; }
  RaceClock& Clock() { return clock_; }
  platform::Trace& GetTrace() { return trace_; }

 private:
  // Sprites change the race's state as its rules say; tests set up a race through the probe.
  friend class RaceSprite;
  friend struct RaceWorldProbe;

  // The fire button: a shot when the gun is loaded, the race runs and no shot is in the air;
  // the last shot unloads the gun.
  void Fire();
  // The pause key: stops or resumes the race, except during the level intro and the
  // countdown.
  void TogglePause();
  // The exit confirmation opened over the race (also over a pause, when the window is
  // closed), or was answered "no".
  void Hold();
  void Resume();
  // The race frame: the race's own steps after the sprites have moved, in their order.
  void RaceFrame();
  // Its steps (race_frame.cpp).
  void DrawLevelEndScene(bool levelCovered);
  void LevelEndStep();
  void EngineSounds();
  void HandBrakeStep();
  void RollRoadItem();
  void RollCrater(int32_t remaining);
  void LevelIntroOver();
  void NitroSecondOver();
  void CountdownStep();

  RaceState race_;
  TickCommand command_;
  bool held_ = false;
  platform::SpriteEngine& engine_;
  platform::ImageList& pictures_;
  platform::Trace& trace_;
  platform::Display& draw_;
  RaceHost& host_;
  // The head-up display's and the level end's texts, on their plates.
  HudPainter hud_{draw_, pictures_, trace_};
};

}  // namespace krantovar
