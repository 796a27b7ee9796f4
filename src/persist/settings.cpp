#include "app/main_form.h"

namespace krantovar {

void TMainForm::ResetHighScores() {
  HighScores = DefaultHighScores();
  SetScreen(ssHighScore);
}

// Reading and writing Config.cfg come with the settings file; until then the defaults stand.
void TMainForm::LoadSettings() {}

void TMainForm::SaveSettings() {}

void TMainForm::InsertHighScore(const std::string& /*name*/, int32_t /*points*/) {}

void TMainForm::SubmitScore() {}

}  // namespace krantovar
