// Ending the game on SIGINT, SIGTERM or SIGHUP: no confirmation, nothing lost.
#include "app/main_window.h"
#include "race/race_world.h"

namespace krantovar {

void MainWindow::EndRequest() {
  // A race is given up as the exit confirmation gives it up: a score good enough for the
  // table leads to the name entry, which cannot wait now. The same holds for a score on the
  // game-over screen still waiting for its name. It goes into the table under the best name
  // there is; it is not sent to the score server, as that could hold the end up.
  // The run ends first, so that the entry keeps it.
  TheGame.Race.EndRun();
  const bool scoreWaiting = TheGame.ScreenState == ssRace || TheGame.ScreenState == ssGameOver;
  const int32_t score = TheGame.World.State().Score;
  if (scoreWaiting && TheGame.Profile.Qualifies(score))
    TheGame.Saver.InsertHighScore(TheGame.NameForUnconfirmedScore(), score);
  TheGame.World.GiveUp();
  TheGame.Saver.SaveSettings();
  TheGame.App.GetTrace().Line("signal: settings saved, the game ends");
  TheGame.App.Terminate();
}

}  // namespace krantovar
