// The help, options, high-score and game-over screens. Until their pictures and texts are in,
// they show the menu backdrop and run the menu frame.
#include "app/main_form.h"

namespace krantovar {

void TMainForm::EnterHelp() {}
void TMainForm::HelpFrame() { MenuFrame(); }
void TMainForm::EnterOptions() {}
void TMainForm::OptionsFrame() { MenuFrame(); }
void TMainForm::EnterHighScore() {
  if (MenuMusicPending) PlayMusic("1");
  MenuMusicPending = false;
}
void TMainForm::HighScoreFrame() { MenuFrame(); }
void TMainForm::GameOverFrame() { MenuFrame(); }

}  // namespace krantovar
