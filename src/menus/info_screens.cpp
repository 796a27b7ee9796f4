// The help, options, high-score and game-over screens. Until their texts and foot buttons are
// in, the three menu screens show the sub-menu panel beside the main menu's column.
#include "app/main_form.h"

namespace krantovar {

namespace {
void BuildPanelScreen(TMainForm& form) {
  form.AddMenuColumn();
  form.AddPicture("menuPodmenu", 17, 117, 0);
  form.AddBackdrop("menu");
}
}  // namespace

void TMainForm::EnterHelp() { BuildPanelScreen(*this); }
void TMainForm::HelpFrame() { MenuFrame(); }
void TMainForm::EnterOptions() { BuildPanelScreen(*this); }
void TMainForm::OptionsFrame() { MenuFrame(); }
void TMainForm::EnterHighScore() {
  if (MenuMusicPending) PlayMusic("1");
  MenuMusicPending = false;
  BuildPanelScreen(*this);
}
void TMainForm::HighScoreFrame() { MenuFrame(); }
void TMainForm::GameOverFrame() { MenuFrame(); }

}  // namespace krantovar
