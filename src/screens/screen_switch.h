// Which screen shows, the change to another and the screens' timer: what a screen needs to move
// the game on without knowing what holds the screens.
#pragma once
#include <cstdint>

#include "platform/timers.h"
#include "screens/screen_state.h"

namespace krantovar {

class ScreenSwitch {
 public:
  explicit ScreenSwitch(platform::TimerHost& timers) : ScreenTimer(timers, 4000) {}
  ScreenSwitch(const ScreenSwitch&) = delete;
  ScreenSwitch& operator=(const ScreenSwitch&) = delete;

  // The number of the screen showing (screens/screen_state.h).
  uint8_t ScreenState = ssNone;
  // The screens' timer: the splash's four seconds, the game over's name-entry delay. Made
  // before the race's timers: timers due together fire in the order they were made.
  platform::Timer ScreenTimer;
  // Leaves the current screen and enters the one of `state` (also re-enters the same one).
  virtual void SetScreen(uint8_t state) = 0;
  // The screen showing offers the exit confirmation.
  virtual bool ShowingOffersExit() = 0;

 protected:
  ~ScreenSwitch() = default;
};

}  // namespace krantovar
