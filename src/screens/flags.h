#pragma once

namespace krantovar {

// The program-wide switches. Their toggles are the main window's *Click handlers.
struct ProgramFlags {
  bool GameFullScreen = false;
  bool GameSound = true;
  bool GameMusic = true;
  bool GameMainExit = false;
  bool GameEnterName = false;
  bool GameSendResult = false;
  bool GamegoEdit = false;
  bool GameClearHighScore = false;
};

}  // namespace krantovar
