// The overlays laid over a screen without changing it: the exit confirmation, the high-score
// table's clear confirmation and the game over's name entry with its send box. Each is shown
// while its switch in the game's flags is on (the trace shows the switches).
#pragma once
#include <cstdint>
#include <string>

#include "platform/input.h"
#include "screens/confirmations.h"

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

// The overlays of the game, one of each, and the YES and NO the two confirmations share.
class Overlays final : public Confirmations {
 public:
  explicit Overlays(Game& game) : Exit(game), Clear(game), Name(game), game_(game) {}
  Overlays(const Overlays&) = delete;
  Overlays& operator=(const Overlays&) = delete;

  // The exit confirmation, which the main menu, the panels and the race all open.
  ExitConfirmation Exit;
  // The high-score screen's confirmation before the table goes back to the defaults.
  ClearConfirmation Clear;
  // The game over's name entry with its send box, for a score good enough for the table.
  NameEntry Name;

  // The choice lit in the open confirmation: NO until the player moves to YES.
  bool ConfirmYesLit = false;
  // Lights the chosen choice (adds its lit picture; the caller removes the old one).
  void LightChoice();
  // Kills every highlight and lights the chosen choice.
  void ShowChoice();
  // The pointer on a choice makes it the lit one; elsewhere the lit choice stays lit.
  bool HoverChoices() override;
  // The exit confirmation is showing.
  bool ExitOpen() const override;
  // The high-score screen's clear confirmation is showing.
  bool ClearOpen() const override;
  void ToggleExit() override { Exit.Toggle(); }
  void AnswerExit(bool yes) override { Exit.Answer(yes); }
  // A key while a confirmation is open answers it or moves its choice; every other key is
  // swallowed. False when no confirmation is open.
  bool Key(uint16_t key, platform::ShiftState shift);
  // A confirmation never outlives its screen: leaving the screen closes it.
  void CloseConfirmations();

 private:
  Game& game_;
};

}  // namespace krantovar
