// The typing delay of the fields that take typing: a gap against key repeat counted from the
// presses themselves.
#include "screens/game.h"

namespace krantovar {

bool Game::TakeTypingTurn() {
  if (int32_t(KeyPressedAt - TypingResumesAt) < 0) return false;
  TypingResumesAt = KeyPressedAt + kTypingDelayMs;
  return true;
}

uint32_t Game::TypingDelayLeft() const {
  const auto left = int32_t(TypingResumesAt - App.GetClock().Milliseconds());
  return left > 0 ? uint32_t(left) : 0;
}

}  // namespace krantovar
