// The overlays laid over a screen without changing it: the exit confirmation, the high-score
// table's clear confirmation and the game over's name entry with its send box. Each is shown
// while its switch in the game's flags is on (the trace shows the switches).
#pragma once
#include <string>

namespace krantovar {

class Game;

// "Do you really want to quit?" over the main menu, a panel or the race.
class ExitConfirmation {
 public:
  explicit ExitConfirmation(Game& game) : game_(game) {}
  // Opens it (holding a race) or closes it (resuming nothing: the answer does that). A
  // paused race takes it only when the window is being closed (`overPause`).
  void Toggle(bool overPause = false);
  // The answer, the same from the pointer, the keyboard or a controller: in a race YES gives
  // the race up, elsewhere it ends the game.
  void Answer(bool yes);

 private:
  Game& game_;
};

class ClearConfirmation {
 public:
  explicit ClearConfirmation(Game& game) : game_(game) {}
  void Toggle();
  // YES puts the default table back.
  void Answer(bool yes);

 private:
  Game& game_;
};

class NameEntry {
 public:
  explicit NameEntry(Game& game) : game_(game) {}
  void Toggle();
  // The send box: marked only when there is a server to send to.
  void ToggleSend();
  // By controller: the D-pad turns the last letter, A adds one.
  void TurnLetter(int step);
  void AddLetter();

 private:
  Game& game_;
};

}  // namespace krantovar
