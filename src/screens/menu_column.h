// The main menu's column of buttons and the maker's logo, which the main menu and every panel
// beside it show and answer: its pictures, its lights under the pointer and its clicks.
#pragma once
#include <cstdint>
#include <span>

#include "screens/confirmations.h"
#include "screens/menu_control.h"
#include "screens/menu_layout.h"
#include "screens/screen_canvas.h"
#include "screens/screen_switch.h"
#include "screens/sound_requests.h"
#include "screens/web_pages.h"

namespace krantovar {

class MenuColumn {
 public:
  MenuColumn(ScreenCanvas& canvas, MenuControl& menu, Confirmations& overlays,
             ScreenSwitch& screens, SoundRequests& sounds, WebPages& web)
      : canvas_(canvas),
        menu_(menu),
        overlays_(overlays),
        screens_(screens),
        sounds_(sounds),
        web_(web) {}

  // The column's and the logo's pictures.
  void Add();
  // The column and the logo under the pointer (also behind the panels) light up; true when
  // one did.
  bool Hover();
  // A click on the column presses the button under it.
  void Click();
  // A button's press, by pointer, key or controller: with its sound.
  void Press(const MenuButton& button);

  // What the column's buttons do.
  void GoTo(uint8_t screen) { screens_.SetScreen(screen); }
  void OpenMakerPage() { web_.OpenMakerPage(); }
  void ToggleExit() { overlays_.ToggleExit(); }

 private:
  ScreenCanvas& canvas_;
  MenuControl& menu_;
  Confirmations& overlays_;
  ScreenSwitch& screens_;
  SoundRequests& sounds_;
  WebPages& web_;
};

}  // namespace krantovar
