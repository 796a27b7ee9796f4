// The game's side of Config.cfg: the values saved are gathered from the game, and a save that
// fails is told to the player.
#include "persist/settings_file.h"
#include "screens/caption.h"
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
      Shell.ShowMessage(kCaption, "The settings and high scores could not be saved to " +
                                      failure->Text() +
                                      ". The game goes on and tries again at the next screen.");
    SaveFailureShown = true;
    return;
  }
  SaveFailureShown = false;
}

void Game::InsertHighScore(const std::string& name, int32_t points) {
  // On the disk at once: the score exchange that may follow can block, and a game killed
  // while it waits must not lose the score.
  if (Profile.Insert(name, points)) SaveSettings();
}

}  // namespace krantovar
