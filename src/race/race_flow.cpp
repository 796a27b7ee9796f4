// Race set-up and level flow.
#include "app/main_form.h"

namespace krantovar {

void TMainForm::EnterRace() { PlayMusic("2"); }

void TMainForm::LeaveRace() {
  SpriteEngine.ClearAll();
  MenuMusicPending = true;
  StopSound("all");
  LoadPictures("GraphicsMenu.dxg");
}

void TMainForm::RaceFrame() {
  DXDraw.Fill(platform::clBlack);
  SpriteEngine.CollectDead();
  SpriteEngine.DrawAll();
}

void TMainForm::GameScreenTimer1() {}
void TMainForm::Timer_LevelTimer() { Timer_Level.SetEnabled(false); }
void TMainForm::Timer_NitroTimer() {}
void TMainForm::Timer_LevComplTimer() { Timer_LevCompl.SetEnabled(false); }

}  // namespace krantovar
