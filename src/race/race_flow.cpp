// The race's level flow: a new race, the levels, the lives and the level timers.
#include "platform/numbers.h"
#include "race/car.h"
#include "race/index_gorod.h"
#include "race/propast.h"
#include "race/race_world.h"
#include "race/road.h"

namespace krantovar {

RaceWorld::RaceWorld(platform::SpriteEngine& engine, platform::ImageList& pictures,
                     platform::TimerHost& timers, platform::Clock& clock, platform::Trace& trace,
                     platform::DXDraw& draw, RaceHost& host)
    : Timer_Level(timers, 2000),
      Timer_Nitro(timers, 1000),
      Timer_LevCompl(timers, 250),
      engine_(engine),
      pictures_(pictures),
      clock_(clock),
      trace_(trace),
      draw_(draw),
      host_(host) {
  Timer_Level.OnTimer = [this] { Timer_LevelTimer(); };
  Timer_Nitro.OnTimer = [this] { Timer_NitroTimer(); };
  Timer_LevCompl.OnTimer = [this] { Timer_LevComplTimer(); };
}

void RaceWorld::TakeCrash() {
  if (!Race.StartGrace) Race.Health -= 3 * Race.Speed;
  Race.Speed -= 2;
}

void RaceWorld::EndNitro() {
  Race.NitroActive = false;
  Timer_Nitro.SetEnabled(false);
  Race.NitroTicks = 0;
}

void RaceWorld::CrashSoundOrLoseLife() {
  if (Race.Health > 0) {
    PlaySound("boom_stena");
  } else {
    PlaySound("boom");
    ByeByeMyCar();
  }
}

void RaceWorld::Start() {
  hud_.FindPlates();
  Race.StartRace();
  Score = 0;
  Level = 0;
  NextLevel();
}

void RaceWorld::NextLevel() {
  Race.LevelEndStage = 0;
  Race.RaceRunning = false;
  ++Level;
  // The scene build below takes a life; a new level costs none.
  ++Race.Lives;
  ByeByeMyCar();
  Race.Distance = 0;
  if (Level != 1) {
    Race.MeteorSpread -= 7;
    if (Level % 2 == 0) --Race.MeteorOdds;
    PlaySound("viva");
    Score += 50 * (Level - 1);
    Race.LevelLength = static_cast<int32_t>(platform::Round(Race.LevelLength * 1.25));
  }
  // The level intro: the banner shows and nothing moves until Timer_Level fires.
  Timer_Level.SetEnabled(true);
  Race.RaceRunning = false;
}

void RaceWorld::ByeByeMyCar() {
  Timer_LevCompl.SetEnabled(false);
  Race.RaceRunning = false;
  --Race.Lives;
  Race.StartLife();
  Timer_Nitro.SetEnabled(false);
  if (Race.Lives <= 0) {
    // The scene stays as it is; the next race frame shows the game-over screen.
    Race.GameOverPending = true;
    return;
  }

  for (platform::TSprite* s : engine_.Sprites()) s->Kill();
  // The creation order is the order of moving and of hit testing, and so part of the game:
  // the car steers and meets what lies on the road before the traffic scrolls on, the kill
  // zone and the top sensor come next, and the lava creeps after everything it may swallow
  // has moved. Reordering these lines changes who meets whom first, and every demo with it.
  engine_.Add<TScrollBackground>(*this);
  engine_.Add<TCarSprite>(*this);
  engine_.Add<TFirstWallSprite>(*this, Race.FirstWallY1);
  engine_.Add<TFirstWallSprite>(*this, Race.FirstWallY2);
  if (Level > 4) engine_.Add<TFirstWallSprite>(*this, Race.FirstWallY2 - 200);
  engine_.Add<Tcr_prSprite>(*this);
  engine_.Add<Tcr_prSprite1>(*this);
  engine_.Add<TPropast>(*this);
  Race.StartGrace = true;
  engine_.AddPicture(FindImage("m_helth"), 0, 0, 10);
  engine_.AddPicture(FindImage("m_speed"), 5, 80, 10);
  engine_.AddPicture(FindImage("m_lives"), 5, 150, 10);
  engine_.Add<TIndexGorod>(*this);
  Race.RaceRunning = true;
  Race.Paused = false;
}

bool RaceWorld::TogglePause() {
  if (InLevelIntroOrCountdown()) return false;
  Race.Paused = !Race.Paused;
  Race.RaceRunning = !Race.RaceRunning;
  return true;
}

void RaceWorld::Timer_LevelTimer() {
  Race.RaceRunning = true;
  Race.SpeedStepTicks = 0;
  Timer_Level.SetEnabled(false);
}

void RaceWorld::Timer_LevComplTimer() {
  // NextLevel comes on the eleventh tick, 2750 ms after the countdown began.
  if (Race.LevelCompleteTicks == 10) {
    Race.LevelCompleteTicks = 0;
    Timer_LevCompl.SetEnabled(false);
    NextLevel();
  } else {
    ++Race.LevelCompleteTicks;
  }
}

void RaceWorld::Timer_NitroTimer() {
  ++Race.NitroTicks;
  if (Race.NitroTicks == 5) {
    EndNitro();
    Race.Speed = Race.NitroSavedSpeed;
  }
}

}  // namespace krantovar
