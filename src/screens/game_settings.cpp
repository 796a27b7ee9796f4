// The game's side of Config.cfg: the values saved are gathered from the game, and a save that
// fails is told to the player.
#include "persist/settings_file.h"
#include "race/run_file.h"
#include "screens/game.h"

namespace krantovar {

Settings Game::CurrentSettings() const {
  Settings s;
  s.FullScreen = Flags.FullScreen;
  s.Music = Flags.MusicOn;
  s.Sound = Flags.SoundOn;
  s.Country = Profile.Country;
  s.PlayerName = Profile.PlayerName;
  s.HighScores = Profile.HighScores;
  return s;
}

void Game::SaveSettings() { SaveSettingsAndRun(std::nullopt); }

void Game::SaveSettingsAndRun(std::optional<NewRun> run) {
  Profile.Country = Typing.CountryTyped;
  Profile.PlayerName = Typing.NameTyped;
  const std::optional<SaveFailure> failure =
      Profile.Save(Paths.ConfigFile, CurrentSettings(), std::move(run));
  // A run that could not be kept costs the player only the replay: the trace says why.
  if (!Profile.RunsFailure.empty()) App.GetTrace().Line("runs: not kept: " + Profile.RunsFailure);
  if (failure) {
    App.GetTrace().Line("settings: not saved");
    // Told once: the table stays in memory and every later occasion tries again, so the same
    // box at every screen change would only be noise. A save that works re-arms it.
    if (!SaveFailureShown)
      Notes.Show("The settings and high scores could not be saved to " + failure->Text() +
                 ". The game goes on and tries again at the next screen.");
    SaveFailureShown = true;
    return;
  }
  SaveFailureShown = false;
}

int Game::NewEntryRow() const {
  if (!NewEntry) return -1;
  for (size_t i = 0; i < Profile.HighScores.size(); ++i)
    if (Profile.HighScores[i] == *NewEntry) return int(i);
  return -1;
}

void Game::InsertHighScore(const std::string& name, int32_t points) {
  // On the disk at once: the score exchange that may follow can block, and a game killed
  // while it waits must not lose the score.
  if (!Profile.Insert(name, points)) return;
  NewEntry = HighScoreEntry{name, points};
  SaveSettingsAndRun(RunOfEntry(name, points));
}

std::optional<NewRun> Game::RunOfEntry(const std::string& name, int32_t points) const {
  // Only the race that made the score: a race left before its end, or none at all (a score
  // entered by a signal before the race had a tick), keeps no run.
  if (LastRun.ticks.empty() || LastRun.claimed.score != points) return std::nullopt;
  Run run = LastRun;
  run.name = name;
  run.country = Typing.CountryTyped;
  return NewRun{name, points, run.logicHash, EncodeRun(run)};
}

}  // namespace krantovar
