// The race's level flow: a new race, the levels, the lives and the level timers.
#include "platform/numbers.h"
#include "race/city_sign.h"
#include "race/lava_edge.h"
#include "race/player_car.h"
#include "race/race_assets.h"
#include "race/race_world.h"
#include "race/road.h"

namespace krantovar {

RaceWorld::RaceWorld(platform::SpriteEngine& engine, platform::ImageList& pictures,
                     platform::Trace& trace, platform::Display& draw, RaceHost& host)
    : LevelIntroTimer(timers_, 2000),
      NitroTimer(timers_, 1000),
      LevelCountdownTimer(timers_, 250),
      engine_(engine),
      pictures_(pictures),
      trace_(trace),
      draw_(draw),
      host_(host) {
  LevelIntroTimer.OnTimer = [this] { LevelIntroOver(); };
  NitroTimer.OnTimer = [this] { NitroSecondOver(); };
  LevelCountdownTimer.OnTimer = [this] { CountdownStep(); };
}

void RaceWorld::TakeCrash() {
  if (!race_.StartGrace) race_.Health -= 3 * race_.Speed;
  race_.Speed -= 2;
}

void RaceWorld::EndNitro() {
  race_.NitroActive = false;
  NitroTimer.SetEnabled(false);
  race_.NitroTicks = 0;
}

void RaceWorld::CrashSoundOrLoseLife() {
  if (race_.Health > 0) {
    PlaySound(RaceSound("boom_stena"));
  } else {
    PlaySound(RaceSound("boom"));
    LoseLife();
  }
}

void RaceWorld::Start(uint64_t seed) {
  // Timers left running by a race that was left stop with it.
  LevelIntroTimer.SetEnabled(false);
  NitroTimer.SetEnabled(false);
  LevelCountdownTimer.SetEnabled(false);
  clock_.Start(seed);
  // Nothing of an earlier race carries over into this one's rolls.
  Randomize();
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
  LoseLife();
  race_.Distance = 0;
  if (race_.Level != 1) {
    race_.MeteorSpread -= 7;
    if (race_.Level % 2 == 0) --race_.MeteorOdds;
    PlaySound(RaceSound("viva"));
    race_.Score += 50 * (race_.Level - 1);
    race_.LevelLength = static_cast<int32_t>(platform::Round(race_.LevelLength * 1.25));
  }
  // The level intro: the banner shows and nothing moves until LevelIntroTimer fires.
  LevelIntroTimer.SetEnabled(true);
  race_.RaceRunning = false;
}

void RaceWorld::LoseLife() {
  LevelCountdownTimer.SetEnabled(false);
  race_.RaceRunning = false;
  --race_.Lives;
  race_.StartLife();
  NitroTimer.SetEnabled(false);
  if (race_.Lives <= 0) {
    // The scene stays as it is; the next race frame shows the game-over screen.
    race_.GameOverPending = true;
    return;
  }

  for (platform::Sprite* s : engine_.Sprites()) s->Kill();
  // The creation order is the order of moving and of hit testing, and so part of the game:
  // the car steers and meets what lies on the road before the traffic scrolls on, the kill
  // zone and the top sensor come next, and the lava creeps after everything it may swallow
  // has moved. Reordering these lines changes who meets whom first, and every demo with it.
  engine_.Add<RoadBackground>(*this);
  engine_.Add<PlayerCar>(*this);
  engine_.Add<OpeningTraffic>(*this, race_.FirstWallY1);
  engine_.Add<OpeningTraffic>(*this, race_.FirstWallY2);
  if (race_.Level > 4) engine_.Add<OpeningTraffic>(*this, race_.FirstWallY2 - 200);
  engine_.Add<KillZone>(*this);
  engine_.Add<TopSensor>(*this);
  engine_.Add<LavaEdge>(*this);
  race_.StartGrace = true;
  engine_.AddPicture(FindImage(RacePicture("m_helth")), 0, 0, 10);
  engine_.AddPicture(FindImage(RacePicture("m_speed")), 5, 80, 10);
  engine_.AddPicture(FindImage(RacePicture("m_lives")), 5, 150, 10);
  engine_.Add<CitySign>(*this);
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

void RaceWorld::LevelIntroOver() {
  race_.RaceRunning = true;
  race_.SpeedStepTicks = 0;
  LevelIntroTimer.SetEnabled(false);
}

void RaceWorld::CountdownStep() {
  // NextLevel comes on the eleventh tick, 2750 ms after the countdown began.
  if (race_.LevelCompleteTicks == 10) {
    race_.LevelCompleteTicks = 0;
    LevelCountdownTimer.SetEnabled(false);
    NextLevel();
  } else {
    ++race_.LevelCompleteTicks;
  }
}

void RaceWorld::NitroSecondOver() {
  ++race_.NitroTicks;
  if (race_.NitroTicks == 5) {
    EndNitro();
    race_.Speed = race_.NitroSavedSpeed;
  }
}

}  // namespace krantovar
