// Config.cfg read at start-up: its values are applied to the window and the switches, and a
// file that cannot be used is told to the player.
#include "app/main_window.h"
#include "persist/settings_file.h"

namespace krantovar {

void MainWindow::LoadSettings() {
  const ReadResult read = ReadSettings(TheGame.Paths.ConfigFile);
  // These values are applied only for a file that was read, or for a damaged one whose start could
  // be read; otherwise the values set before this call stay.
  const auto apply = [&](const Settings& s) {
    if (s.FullScreen) TheGame.Mode.ToggleFullScreen();
    if (!s.Music) TheGame.Flags.MusicOn = false;
    if (!s.Sound) TheGame.Flags.SoundOn = false;
    TheGame.Profile.Load(s);
    TheGame.Typing.CountryTyped = s.Country;
    TheGame.Typing.NameTyped = s.PlayerName;
  };
  switch (read.Status) {
    case ReadStatus::Missing: break;
    case ReadStatus::Read: apply(read.Value); break;
    case ReadStatus::Damaged: {
      // The damaged file is moved aside before the message is built. kept holds a failure when
      // that could not be done, and the message's text depends on it.
      const auto kept = KeepAsBad(TheGame.Paths.ConfigFile);
      if (read.FromItsStart) apply(read.Value);
      TheGame.Notes.Show(TheGame.Paths.ConfigFile + ": " + read.Reason + ". " +
                         (kept ? "It could not be kept (" + kept->Text() + ")"
                               : "It is kept as " + TheGame.Paths.ConfigFile + ".bad") +
                         (read.FromItsStart ? "; the settings at its start are used."
                                            : "; the default settings are used."));
      break;
    }
    case ReadStatus::NotAFile:
    case ReadStatus::Unreadable:
      TheGame.Notes.Show(TheGame.Paths.ConfigFile + ": " + read.Reason +
                         ". The default settings are used.");
      break;
  }
  // This runs on every outcome, marking the table as it stands after loading, whether read or
  // default, as the saved one.
  TheGame.Profile.MarkTableSaved();
}

}  // namespace krantovar
