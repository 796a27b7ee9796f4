/*
 * Switches between a window and the whole screen, finalizing the display before the switch and
 * initializing it after. When the platform refuses, the flag is put back so that it matches the
 * window.
 */
#include "screens/window_mode.h"

namespace krantovar {

void WindowMode::ToggleFullScreen() {
  menu_.PointerAfterModeSwitch = true;
  flags_.FullScreen = !flags_.FullScreen;
  flags_.FieldTakesTyping = false;
  if (flags_.FullScreen) {
    display_.Finalize();
    // The placement is remembered only when leaving a window, so a refusal or a later return can
    // restore it.
    if (!display_.FullScreen) window_.RememberPlacement();
    if (window_.SetFullScreen(true)) {
      display_.FullScreen = true;
    } else {
      // The display refused: stay in the window (the platform has said why).
      flags_.FullScreen = false;
      window_.RestorePlacement();
    }
    display_.Initialize();
  } else {
    display_.Finalize();
    if (display_.FullScreen) {
      if (window_.SetFullScreen(false)) {
        window_.RestorePlacement();
        display_.FullScreen = false;
      } else {
        flags_.FullScreen = true;
      }
    }
    display_.Initialize();
    window_.SetState(platform::WindowState::wsNormal);
  }
}

}  // namespace krantovar
