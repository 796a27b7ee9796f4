// The fields the player types into (the options' country, the game over's name): the texts as
// they are typed, the short gap against key repeat, the text cursor's blink and the width of the
// country as written.
#pragma once
#include <cstdint>
#include <string>

namespace krantovar {

struct FieldTyping {
  std::string CountryTyped;  // the country while it is typed
  std::string NameTyped;     // the player name while it is typed

  // The country field takes its next character from this clock time on (milliseconds): a
  // short gap against key repeat that does not depend on the frame rate.
  uint32_t TypingResumesAt = 0;
  static constexpr uint32_t kTypingDelayMs = 45;
  // When the key being handled went down (clock milliseconds): the typing delay counts from
  // the presses themselves, so that keys that wait in a busy loop are not taken for repeats.
  uint32_t KeyPressedAt = 0;
  // The key being handled may type: the delay since the last character typed has passed at
  // its press. Then the next character waits for the delay from this press.
  bool TakeTypingTurn() {
    if (int32_t(KeyPressedAt - TypingResumesAt) < 0) return false;
    TypingResumesAt = KeyPressedAt + kTypingDelayMs;
    return true;
  }
  // Milliseconds from `now` until the country field takes the next character (for the trace).
  uint32_t TypingDelayLeft(uint32_t now) const {
    const auto left = int32_t(TypingResumesAt - now);
    return left > 0 ? uint32_t(left) : 0;
  }

  uint8_t CursorBlinkTicks = 0;
  // The width of the country as written, measured by the text cursor as it moves.
  int32_t CountryTextWidth = 0;
};

}  // namespace krantovar
