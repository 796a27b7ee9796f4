// The game's side of Config.cfg: the values saved are gathered from the game, and a save that
// fails is told to the player.
#include "persist/settings_file.h"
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

void Game::ResetHighScores() {
  Profile.ResetTable();
  SetScreen(ssHighScore);
}

void Game::SaveSettings() {
  Profile.Country = CountryTyped;
  Profile.PlayerName = NameTyped;
  const std::optional<SaveFailure> failure = Profile.Save(Paths.ConfigFile, CurrentSettings());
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
  SaveSettings();
}

}  // namespace krantovar
