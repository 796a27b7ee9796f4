// The game's side of Config.cfg: the values read are applied to the window and the flags, the
// values saved are gathered from them, and anything that goes wrong is told to the player.
#include "app/main_form.h"
#include "persist/settings_file.h"

namespace krantovar {

namespace {
constexpr const char* kTitle = "Krantovar";
}

Settings TMainForm::CurrentSettings() const {
  Settings s;
  s.FullScreen = Flags.GameFullScreen;
  s.Music = Flags.GameMusic;
  s.Sound = Flags.GameSound;
  s.Country = Country;
  s.PlayerName = PlayerName;
  s.HighScores = HighScores;
  return s;
}

void TMainForm::ResetHighScores() {
  HighScores = DefaultHighScores();
  SetScreen(ssHighScore);
}

void TMainForm::LoadSettings() {
  const ReadResult read = ReadSettings(Paths.ConfigFile);
  switch (read.Status) {
    case ReadStatus::Missing: break;
    case ReadStatus::Read: {
      const Settings& s = read.Value;
      if (s.FullScreen) GameFullScreenClick();
      if (!s.Music) Flags.GameMusic = false;
      if (!s.Sound) Flags.GameSound = false;
      Edit1 = Country = s.Country;
      Edit2 = PlayerName = s.PlayerName;
      HighScores = s.HighScores;
      break;
    }
    case ReadStatus::Damaged: {
      const auto kept = KeepAsBad(Paths.ConfigFile);
      Shell.ShowMessage(kTitle, Paths.ConfigFile + ": " + read.Reason + ". " +
                                    (kept ? "It could not be kept (" + kept->Text() + ")"
                                          : "It is kept as " + Paths.ConfigFile + ".bad") +
                                    "; the default settings are used.");
      break;
    }
    case ReadStatus::NotAFile:
    case ReadStatus::Unreadable:
      Shell.ShowMessage(kTitle,
                        Paths.ConfigFile + ": " + read.Reason + ". The default settings are used.");
      break;
  }
  SavedHighScores = HighScores;
}

void TMainForm::SaveSettings() {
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

void TMainForm::InsertHighScore(const std::string& name, int32_t points) {
  // On the disk at once: the score exchange that may follow can block, and a game killed
  // while it waits must not lose the score.
  if (InsertScore(HighScores, name, points)) SaveSettings();
}

}  // namespace krantovar
