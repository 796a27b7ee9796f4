#pragma once

namespace krantovar {

// The program-wide switches. Their toggles are the main window's *Click handlers.
struct ProgramFlags {
  bool FullScreen = false;
  bool SoundOn = true;
  bool MusicOn = true;
  bool ExitConfirmationOpen = false;
  bool NameEntryOpen = false;
  bool SendScoreTicked = false;
  bool FieldTakesTyping = false;
  bool ClearConfirmationShown = false;
};

}  // namespace krantovar
