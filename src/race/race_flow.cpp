// Race set-up and level flow: entering and leaving the race, the levels, the lives, the level
// timers and the way into the game-over screen.
#include "app/main_form.h"
#include "platform/numbers.h"
#include "race/car.h"
#include "race/index_gorod.h"
#include "race/propast.h"
#include "race/road.h"

namespace krantovar {

void TMainForm::EnterRace() {
  for (platform::TSprite* s : SpriteEngine.Sprites()) s->Kill();
  Window.SetCursor(platform::TCursor::crNone);
  TypingDelayTicks = 0;
  CursorBlinkTicks = 0;
  PlayMusic("2");
  // Pictures are true-colour: there is no palette to install with them.
  LoadPictures("GraphicsMain.dxg");
  Race.StartRace();
  Score = 0;
  Level = 0;
  NextLevel();
}

void TMainForm::LeaveRace() {
  SpriteEngine.ClearAll();
  MenuMusicPending = true;
  StopSound("all");
  LoadPictures("GraphicsMenu.dxg");
}

void TMainForm::NextLevel() {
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

void TMainForm::ByeByeMyCar() {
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

  for (platform::TSprite* s : SpriteEngine.Sprites()) s->Kill();
  // The creation order is the order of moving and of hit testing.
  SpriteEngine.Add<TScrollBackground>(*this);
  SpriteEngine.Add<TCarSprite>(*this);
  SpriteEngine.Add<TFirstWallSprite>(*this, Race.FirstWallY1);
  SpriteEngine.Add<TFirstWallSprite>(*this, Race.FirstWallY2);
  if (Level > 4) SpriteEngine.Add<TFirstWallSprite>(*this, Race.FirstWallY2 - 200);
  SpriteEngine.Add<Tcr_prSprite>(*this);
  SpriteEngine.Add<Tcr_prSprite1>(*this);
  SpriteEngine.Add<TPropast>(*this);
  Race.StartGrace = true;
  AddPicture("m_helth", 0, 0, 10);
  AddPicture("m_speed", 5, 80, 10);
  AddPicture("m_lives", 5, 150, 10);
  SpriteEngine.Add<TIndexGorod>(*this);
  Race.RaceRunning = true;
  Race.Paused = false;
}

void TMainForm::Timer_LevelTimer() {
  Race.RaceRunning = true;
  Race.SpeedStepTicks = 0;
  Timer_Level.SetEnabled(false);
}

void TMainForm::Timer_LevComplTimer() {
  // NextLevel comes on the eleventh tick, 2750 ms after the countdown began.
  if (Race.LevelCompleteTicks == 10) {
    Race.LevelCompleteTicks = 0;
    Timer_LevCompl.SetEnabled(false);
    NextLevel();
  } else {
    ++Race.LevelCompleteTicks;
  }
}

void TMainForm::Timer_NitroTimer() {
  ++Race.NitroTicks;
  if (Race.NitroTicks == 5) {
    Timer_Nitro.SetEnabled(false);
    Race.Speed = Race.NitroSavedSpeed;
    Race.NitroTicks = 0;
    Race.NitroActive = false;
  }
}

void TMainForm::EnterGameOver() {
  AddPicture("gameOver", 0, 0, -1);
  PlayMusic("3");
  // The name entry waits five seconds; the pointer stays hidden until then.
  Timer1.SetEnabled(false);
  Timer1.SetInterval(5000);
  Timer1.SetEnabled(true);
}

void TMainForm::GameScreenTimer1() {
  Timer1.SetEnabled(false);
  // In the race Timer1 only runs because the pause toggles it; its tick does nothing more.
  if (ScreenState != ssGameOver) return;
  Window.SetCursor(platform::TCursor::crDefault);
  for (const TLocal_HighScores& entry : HighScores) {
    if (entry.Points < Score) {
      GameEnterNameClick();
      break;
    }
  }
}

}  // namespace krantovar
