// The race's level flow: a new race, the levels, the lives and the level timers.
#include "platform/numbers.h"
#include "race/car.h"
#include "race/index_gorod.h"
#include "race/propast.h"
#include "race/race_assets.h"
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
  if (!race_.StartGrace) race_.Health -= 3 * race_.Speed;
  race_.Speed -= 2;
}

void RaceWorld::EndNitro() {
  race_.NitroActive = false;
  Timer_Nitro.SetEnabled(false);
  race_.NitroTicks = 0;
}

void RaceWorld::CrashSoundOrLoseLife() {
  if (race_.Health > 0) {
    PlaySound(RaceSound("boom_stena"));
  } else {
    PlaySound(RaceSound("boom"));
    ByeByeMyCar();
  }
}

void RaceWorld::Start() {
  hud_.FindPlates();
  race_.StartRace();
  held_ = false;
  race_.Score = 0;
  race_.Level = 0;
  NextLevel();
}

void RaceWorld::NextLevel() {
  race_.LevelEndStage = 0;
  race_.RaceRunning = false;
  ++race_.Level;
  // The scene build below takes a life; a new level costs none.
  ++race_.Lives;
  ByeByeMyCar();
  race_.Distance = 0;
  if (race_.Level != 1) {
    race_.MeteorSpread -= 7;
    if (race_.Level % 2 == 0) --race_.MeteorOdds;
    PlaySound(RaceSound("viva"));
    race_.Score += 50 * (race_.Level - 1);
    race_.LevelLength = static_cast<int32_t>(platform::Round(race_.LevelLength * 1.25));
  }
  // The level intro: the banner shows and nothing moves until Timer_Level fires.
  Timer_Level.SetEnabled(true);
  race_.RaceRunning = false;
}

void RaceWorld::ByeByeMyCar() {
  Timer_LevCompl.SetEnabled(false);
  race_.RaceRunning = false;
  --race_.Lives;
  race_.StartLife();
  Timer_Nitro.SetEnabled(false);
  if (race_.Lives <= 0) {
    // The scene stays as it is; the next race frame shows the game-over screen.
    race_.GameOverPending = true;
    return;
  }

  for (platform::TSprite* s : engine_.Sprites()) s->Kill();
  // The creation order is the order of moving and of hit testing, and so part of the game:
  // the car steers and meets what lies on the road before the traffic scrolls on, the kill
  // zone and the top sensor come next, and the lava creeps after everything it may swallow
  // has moved. Reordering these lines changes who meets whom first, and every demo with it.
  engine_.Add<TScrollBackground>(*this);
  engine_.Add<TCarSprite>(*this);
  engine_.Add<TFirstWallSprite>(*this, race_.FirstWallY1);
  engine_.Add<TFirstWallSprite>(*this, race_.FirstWallY2);
  if (race_.Level > 4) engine_.Add<TFirstWallSprite>(*this, race_.FirstWallY2 - 200);
  engine_.Add<Tcr_prSprite>(*this);
  engine_.Add<Tcr_prSprite1>(*this);
  engine_.Add<TPropast>(*this);
  race_.StartGrace = true;
  engine_.AddPicture(FindImage(RacePicture("m_helth")), 0, 0, 10);
  engine_.AddPicture(FindImage(RacePicture("m_speed")), 5, 80, 10);
  engine_.AddPicture(FindImage(RacePicture("m_lives")), 5, 150, 10);
  engine_.Add<TIndexGorod>(*this);
  race_.RaceRunning = true;
  race_.Paused = false;
}

void RaceWorld::TogglePause() {
  if (InLevelIntroOrCountdown()) return;
  race_.Paused = !race_.Paused;
  race_.RaceRunning = !race_.RaceRunning;
}

void RaceWorld::Hold() {
  // A window closed over a paused race asks to leave it: the pause gives way to the question.
  race_.Paused = false;
  race_.RaceRunning = false;
  held_ = true;
}

void RaceWorld::Resume() {
  race_.RaceRunning = true;
  held_ = false;
}

void RaceWorld::GiveUp() {
  race_.RaceRunning = false;
  held_ = false;
}

void RaceWorld::ClearGameOver() { race_.GameOverPending = false; }

void RaceWorld::Timer_LevelTimer() {
  race_.RaceRunning = true;
  race_.SpeedStepTicks = 0;
  Timer_Level.SetEnabled(false);
}

void RaceWorld::Timer_LevComplTimer() {
  // NextLevel comes on the eleventh tick, 2750 ms after the countdown began.
  if (race_.LevelCompleteTicks == 10) {
    race_.LevelCompleteTicks = 0;
    Timer_LevCompl.SetEnabled(false);
    NextLevel();
  } else {
    ++race_.LevelCompleteTicks;
  }
}

void RaceWorld::Timer_NitroTimer() {
  ++race_.NitroTicks;
  if (race_.NitroTicks == 5) {
    EndNitro();
    race_.Speed = race_.NitroSavedSpeed;
  }
}

}  // namespace krantovar
