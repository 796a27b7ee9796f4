// Config.cfg read at start-up: its values are applied to the window and the switches, and a
// file that cannot be used is told to the player.
#include "app/main_form.h"
#include "persist/settings_file.h"
#include "screens/caption.h"

namespace krantovar {

void TMainForm::LoadSettings() {
  const ReadResult read = ReadSettings(Paths.ConfigFile);
  switch (read.Status) {
    case ReadStatus::Missing: break;
    case ReadStatus::Read: {
      const Settings& s = read.Value;
      if (s.FullScreen) GameFullScreenClick();
      if (!s.Music) Flags.GameMusic = false;
      if (!s.Sound) Flags.GameSound = false;
      Profile.Load(s);
      Edit1 = s.Country;
      Edit2 = s.PlayerName;
      break;
    }
    case ReadStatus::Damaged: {
      const auto kept = KeepAsBad(Paths.ConfigFile);
      Shell.ShowMessage(kCaption, Paths.ConfigFile + ": " + read.Reason + ". " +
                                      (kept ? "It could not be kept (" + kept->Text() + ")"
                                            : "It is kept as " + Paths.ConfigFile + ".bad") +
                                      "; the default settings are used.");
      break;
    }
    case ReadStatus::NotAFile:
    case ReadStatus::Unreadable:
      Shell.ShowMessage(kCaption,
                        Paths.ConfigFile + ": " + read.Reason + ". The default settings are used.");
      break;
  }
  Profile.MarkTableSaved();
}

}  // namespace krantovar
