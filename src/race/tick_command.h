// Everything the race reads from outside, one value per tick: what the keyboard, a controller
// or a demo asked of the race since its last tick, and the pass's move count and time. Every
// device fills it and nothing else reaches the race, so a race is played again exactly from
// its commands.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/application.h"
#include "platform/input.h"
#include "platform/timers.h"

namespace krantovar {

// The most race time one tick covers: the loop's own longest wait between two passes. A
// longer gap (the window without focus, the process stopped, a slow machine) is counted as
// this long, so that nothing in the race jumps after it, and a run's reader can refuse a jump
// that live play cannot make.
inline constexpr uint32_t kLongestTickGapMs = platform::kLongestPassGapMs;
// The most frame intervals one tick moves the sprites by, for the same reason.
inline constexpr uint8_t kMostMovesPerTick = kLongestTickGapMs / platform::kFrameIntervalMs;

// What the exit confirmation did to the race since its last tick.
enum class Confirmation : uint8_t {
  None,     // nothing
  Held,     // it opened over the race: nothing moves until it is answered
  Resumed,  // it was answered "no": the race goes on
};

struct TickCommand {
  // The driving states held through the tick (accelerate, brake, steer, instant stop, hand
  // brake), as the input devices read them at the tick's start.
  std::array<bool, platform::isStateCount> held{};
  // Pressed since the last tick.
  bool fire = false;
  bool pause = false;
  Confirmation confirmation = Confirmation::None;
  // The window lost the player's attention: the race gets no ticks until it is back.
  bool windowInactive = false;
  // The frame timer's whole intervals since the last tick, and the pass's clock time.
  uint8_t moveCount = 1;
  uint32_t timeMs = 0;

  bool Has(platform::InputState s) const { return held[size_t(s)]; }
  bool operator==(const TickCommand&) const = default;

  // "t=1230 mc=1 held=U.L..1. fire pause hold": one line that reads back to the same command.
  std::string ToString() const;
  static std::optional<TickCommand> Parse(std::string_view text);
};

}  // namespace krantovar
