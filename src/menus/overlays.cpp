#include "app/main_form.h"

namespace krantovar {

// The confirmation panels come with the overlays; for now the flags toggle where the
// confirmation may open.
void TMainForm::GameMainExitClick() {
  switch (ScreenState) {
    case ssMainMenu:
    case ssRace:
    case ssHelp:
    case ssOptions:
    case ssHighScore: Flags.GameMainExit = !Flags.GameMainExit; break;
    default: break;
  }
}

void TMainForm::GameEnterNameClick() { Flags.GameEnterName = true; }

void TMainForm::GameSendResultClick() { Flags.GameSendResult = !Flags.GameSendResult; }

void TMainForm::GameClearHighScoreClick() { Flags.GameClearHighScore = !Flags.GameClearHighScore; }

}  // namespace krantovar
