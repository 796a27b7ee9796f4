// Config.cfg read at start-up: its values are applied to the window and the switches, and a
// file that cannot be used is told to the player.
#include "app/main_window.h"
#include "persist/settings_file.h"
#include "screens/caption.h"

namespace krantovar {

void MainWindow::LoadSettings() {
  const ReadResult read = ReadSettings(TheGame.Paths.ConfigFile);
  switch (read.Status) {
    case ReadStatus::Missing: break;
    case ReadStatus::Read: {
      const Settings& s = read.Value;
      if (s.FullScreen) TheGame.ToggleFullScreen();
      if (!s.Music) TheGame.Flags.MusicOn = false;
      if (!s.Sound) TheGame.Flags.SoundOn = false;
      TheGame.Profile.Load(s);
      TheGame.CountryTyped = s.Country;
      TheGame.NameTyped = s.PlayerName;
      break;
    }
    case ReadStatus::Damaged: {
      const auto kept = KeepAsBad(TheGame.Paths.ConfigFile);
      TheGame.Shell.ShowMessage(kCaption,
                                TheGame.Paths.ConfigFile + ": " + read.Reason + ". " +
                                    (kept ? "It could not be kept (" + kept->Text() + ")"
                                          : "It is kept as " + TheGame.Paths.ConfigFile + ".bad") +
                                    "; the default settings are used.");
      break;
    }
    case ReadStatus::NotAFile:
    case ReadStatus::Unreadable:
      TheGame.Shell.ShowMessage(kCaption, TheGame.Paths.ConfigFile + ": " + read.Reason +
                                              ". The default settings are used.");
      break;
  }
  TheGame.Profile.MarkTableSaved();
}

}  // namespace krantovar
