// Ending the game on SIGINT, SIGTERM or SIGHUP: no confirmation, nothing lost.
#include "app/main_form.h"
#include "race/race_world.h"

namespace krantovar {

void TMainForm::EndRequest() {
  // A race is given up as the exit confirmation gives it up: a score good enough for the
  // table leads to the name entry, which cannot wait now. The same holds for a score on the
  // game-over screen still waiting for its name. It goes into the table under the best name
  // there is; it is not sent to the score server, as that could hold the end up.
  const bool scoreWaiting = ScreenState == ssRace || ScreenState == ssGameOver;
  const int32_t score = World.State().Score;
  if (scoreWaiting && Profile.Qualifies(score)) InsertHighScore(NameForUnconfirmedScore(), score);
  World.GiveUp();
  SaveSettings();
  App.GetTrace().Line("signal: settings saved, the game ends");
  App.Terminate();
}

}  // namespace krantovar
