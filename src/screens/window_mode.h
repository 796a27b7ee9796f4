// The window's mode: in a window or on the whole screen, switched by the options, Alt+Enter and
// a maximised window. A display that refuses the switch leaves the mode as it was.
#pragma once
#include "platform/surface.h"
#include "platform/window.h"
#include "screens/flags.h"
#include "screens/menu_control.h"

namespace krantovar {

class WindowMode {
 public:
  // `flags` hold the mode in force; `menu` is told that the surface moved under the pointer.
  WindowMode(ProgramFlags& flags, platform::Display& display, platform::Window& window,
             MenuControl& menu)
      : flags_(flags), display_(display), window_(window), menu_(menu) {}

  void ToggleFullScreen();

 private:
  ProgramFlags& flags_;
  platform::Display& display_;
  platform::Window& window_;
  MenuControl& menu_;
};

}  // namespace krantovar
