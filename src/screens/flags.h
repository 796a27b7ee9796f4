/*
 * On/off switches shared by the screens and overlays, which read and flip them directly.
 */
#pragma once

namespace krantovar {

// The program-wide switches.
struct ProgramFlags {
  void ToggleSound() { SoundOn = !SoundOn; }
  void ToggleMusic() { MusicOn = !MusicOn; }

  bool FullScreen = false;
  bool SoundOn = true;
  bool MusicOn = true;
  bool ExitConfirmationOpen = false;
  bool NameEntryOpen = false;
  bool SendScoreTicked = false;
  // While set, a key that types a character reaches the field as itself, whatever it is bound to.
  bool FieldTakesTyping = false;
  bool ClearConfirmationShown = false;
};

}  // namespace krantovar
