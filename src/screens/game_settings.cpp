// The game's side of Config.cfg: the values saved are gathered from the game, and a save that
// fails is told to the player.
#include "persist/settings_file.h"
#include "screens/game.h"

namespace krantovar {

namespace {
constexpr const char* kTitle = "Krantovar";
}

Settings Game::CurrentSettings() const {
  Settings s;
  s.FullScreen = Flags.GameFullScreen;
  s.Music = Flags.GameMusic;
  s.Sound = Flags.GameSound;
  s.Country = Country;
  s.PlayerName = PlayerName;
  s.HighScores = HighScores;
  return s;
}

void Game::ResetHighScores() {
  HighScores = DefaultHighScores();
  SetScreen(ssHighScore);
}

void Game::SaveSettings() {
  Country = Edit1;
  PlayerName = Edit2;
  const WriteResult written = WriteSettings(Paths.ConfigFile, CurrentSettings(), SavedHighScores);
  if (written.Failure) {
    App.GetTrace().Line("settings: not saved");
    // Told once: the table stays in memory and every later occasion tries again, so the same
    // box at every screen change would only be noise. A save that works re-arms it.
    if (!SaveFailureShown)
      Shell.ShowMessage(kTitle, "The settings and high scores could not be saved to " +
                                    written.Failure->Text() +
                                    ". The game goes on and tries again at the next screen.");
    SaveFailureShown = true;
    return;
  }
  SaveFailureShown = false;
  // Another game on the same file may have added scores: show the table the file holds.
  HighScores = SavedHighScores = written.HighScores;
}

void Game::InsertHighScore(const std::string& name, int32_t points) {
  // On the disk at once: the score exchange that may follow can block, and a game killed
  // while it waits must not lose the score.
  if (InsertScore(HighScores, name, points)) SaveSettings();
}

std::string Game::NameForUnconfirmedScore() const {
  if (!Edit2.empty()) return Edit2;  // typed so far (it starts as the remembered name)
  if (!PlayerName.empty()) return PlayerName;
  return "ANONYMOUS";
}

}  // namespace krantovar
