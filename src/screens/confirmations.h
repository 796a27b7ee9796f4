// What the menu screens ask of the confirmations laid over them (the exit confirmation, the
// high-score table's clear confirmation): whether one is open, opening the exit one, answering
// it, and its choices under the pointer. The overlays (screens/overlays.h) are the game's.
#pragma once

namespace krantovar {

class Confirmations {
 public:
  virtual bool ExitOpen() const = 0;
  virtual bool ClearOpen() const = 0;
  // Opens the exit confirmation, or closes it.
  virtual void ToggleExit() = 0;
  // The exit confirmation's answer: in a race YES gives the race up, elsewhere it ends the game.
  virtual void AnswerExit(bool yes) = 0;
  // The pointer on a choice of the open confirmation makes it the lit one; true when one is lit.
  virtual bool HoverChoices() = 0;

 protected:
  ~Confirmations() = default;
};

}  // namespace krantovar
