// The menus' lit button moved by the keyboard and the controller. Pressing it is a click in
// its middle, so that keys, controller and pointer share every action.
#include <algorithm>
#include <span>

#include "screens/game.h"
#include "screens/menu_assets.h"
#include "screens/menu_sprites.h"

namespace krantovar {

void Game::MoveMenuFocus(int step) {
  const std::span<const FocusButton> row = Current().FocusRow();
  if (row.empty() || Flags.ExitConfirmationOpen || ClearConfirmationOpen()) return;
  const int n = int(row.size());
  MenuFocus = MenuFocus < 0 ? (step > 0 ? 0 : n - 1) : ((MenuFocus + step) % n + n) % n;
  LightMenuFocus();
  StopHoverSound();
  PlaySound(MenuSound("button_up"));
}

void Game::LightMenuFocus() {
  const std::span<const FocusButton> row = Current().FocusRow();
  for (platform::Sprite* s : SpriteEngine.Sprites())
    if (dynamic_cast<ButtonHighlight*>(s)) s->Kill();
  if (MenuFocus < 0 || MenuFocus >= int(row.size())) return;
  const FocusButton& b = row[size_t(MenuFocus)];
  SpriteEngine.Add<ButtonHighlight>(*this, b.lit, b.x, b.y, b.z);
}

bool Game::PressMenuFocus() {
  const std::span<const FocusButton> row = Current().FocusRow();
  if (MenuFocus < 0 || MenuFocus >= int(row.size())) return false;
  const Box box = Current().FocusTarget(MenuFocus);
  const uint8_t screen = ScreenState;
  const int focus = MenuFocus;
  const int oldX = MouseX, oldY = MouseY;
  MouseX = (box.x0 + box.x1) / 2;
  MouseY = (box.y0 + box.y1) / 2;
  PointerBeforeKeyPress = std::pair{oldX, oldY};
  PointerPressed(platform::MouseButton::Left, MouseX, MouseY);
  PointerBeforeKeyPress.reset();
  MouseX = oldX;
  MouseY = oldY;
  // Still on the same screen (a help page turned, a confirmation closed): keep the button lit,
  // or the last one when the row has become shorter (NEXT is not offered on the last page).
  if (ScreenState == screen && !Flags.ExitConfirmationOpen && !ClearConfirmationOpen()) {
    MenuFocus = std::min(focus, int(Current().FocusRow().size()) - 1);
    LightMenuFocus();
  }
  return true;
}

void Game::FocusFromPointer() {
  MenuFocus = -1;
  const std::span<const FocusButton> row = Current().FocusRow();
  for (size_t i = 0; i < row.size(); ++i)
    if (row[i].pointed && row[i].box.Contains(MouseX, MouseY)) MenuFocus = int(i);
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
