// Entering and leaving the race screen, and the game-over screen it leads to.
#include "app/main_form.h"

namespace krantovar {

void TMainForm::EnterRace() {
  for (platform::TSprite* s : SpriteEngine.Sprites()) s->Kill();
  Window.SetCursor(platform::TCursor::crNone);
  TypingResumesAt = 0;
  CursorBlinkTicks = 0;
  PlayMusic("2");
  // Pictures are true-colour: there is no palette to install with them.
  LoadPictures("GraphicsMain.dxg");
  World.Start();
}

void TMainForm::LeaveRace() {
  SpriteEngine.ClearAll();
  MenuMusicPending = true;
  StopSound("all");
  LoadPictures("GraphicsMenu.dxg");
}

void TMainForm::ShowGameOver() { SetScreen(ssGameOver); }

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
    if (entry.Points < World.Score) {
      GameEnterNameClick();
      break;
    }
  }
}

}  // namespace krantovar
