// The menus' lit button moved by the keyboard and the controller. Pressing it calls its action,
// the one a click on it calls, so that keys, controller and pointer share every action.
#include <algorithm>
#include <span>

#include "screens/game.h"
#include "screens/menu_assets.h"

namespace krantovar {

void Game::MoveMenuFocus(int step) {
  if (Flags.ExitConfirmationOpen || Overlay.ClearOpen()) return;
  Menu.MoveFocus(Current().Buttons(), step);
}

void Game::LightMenuFocus() { Menu.LightFocus(Current().Buttons()); }

bool Game::PressMenuFocus() {
  const uint8_t screen = ScreenState;
  const int focus = Menu.Focus;
  if (!Menu.PressFocus(Current().Buttons())) return false;
  // Still on the same screen (a help page turned, a confirmation closed): keep the button lit,
  // or the last one when the row has become shorter (NEXT is not offered on the last page).
  if (ScreenState == screen && !Flags.ExitConfirmationOpen && !Overlay.ClearOpen()) {
    Menu.Focus = std::min(focus, int(Current().Buttons().size()) - 1);
    LightMenuFocus();
  }
  return true;
}

bool Game::MenuMoveKey(uint16_t key) {
  using namespace platform::vk;
  // The keys bound to the menu actions arrive as these (see MenuKeyOf).
  const bool back = key == Up || key == Left;
  const bool next = key == Down || key == Right;
  if (!back && !next) return false;
  MoveMenuFocus(back ? -1 : 1);
  return true;
}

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
