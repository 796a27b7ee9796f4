// Config.cfg read at start-up: its values are applied to the window and the switches, and a
// file that cannot be used is told to the player.
#include "app/main_form.h"
#include "persist/settings_file.h"

namespace krantovar {

namespace {
constexpr const char* kTitle = "Krantovar";
}

void TMainForm::LoadSettings() {
  const ReadResult read = ReadSettings(Paths.ConfigFile);
  const auto apply = [&](const Settings& s) {
    if (s.FullScreen) GameFullScreenClick();
    if (!s.Music) Flags.GameMusic = false;
    if (!s.Sound) Flags.GameSound = false;
    Edit1 = Country = s.Country;
    Edit2 = PlayerName = s.PlayerName;
    HighScores = s.HighScores;
  };
  switch (read.Status) {
    case ReadStatus::Missing: break;
    case ReadStatus::Read: apply(read.Value); break;
    case ReadStatus::Damaged: {
      const auto kept = KeepAsBad(Paths.ConfigFile);
      if (read.FromItsStart) apply(read.Value);
      Shell.ShowMessage(kTitle, Paths.ConfigFile + ": " + read.Reason + ". " +
                                    (kept ? "It could not be kept (" + kept->Text() + ")"
                                          : "It is kept as " + Paths.ConfigFile + ".bad") +
                                    (read.FromItsStart ? "; the settings at its start are used."
                                                       : "; the default settings are used."));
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

}  // namespace krantovar
