// What the help, options and high-score panels share: the panel beside the main menu's column,
// the keys that move through its buttons, and the pointer leaving it.
#include "screens/game.h"
#include "screens/menu_assets.h"

namespace krantovar {

void PanelScreen::AddPanel() { game_.AddPicture("menuPodmenu", 17, 117, 0); }

// Added after every other picture of Z 0, so it is drawn below all of them.
void PanelScreen::AddColumnAndBackdrop() {
  game_.AddMenuColumn();
  game_.AddBackdrop(MenuPicture("menu"));
}

void PanelScreen::WarpPointerIntoPanel() {
  const int x = game_.PointerBeforeKeyPress ? game_.PointerBeforeKeyPress->first : game_.MouseX;
  if (x > 512) game_.Window.WarpPointer(255, 320);
}

void PanelScreen::Key(uint16_t key, platform::ShiftState shift) {
  if (key == platform::vk::Escape) game_.SetScreen(ssMainMenu);
  if (key == platform::vk::Return && !shift.Alt) game_.PressMenuFocus();
  game_.MenuMoveKey(key);
}

bool PanelScreen::PointerMove() {
  game_.Window.SetCursor(platform::PointerShape::crDefault);
  // An open confirmation holds the screen: leaving it would leave the confirmation answering
  // clicks while nothing of it shows.
  const bool confirming = game_.Flags.ExitConfirmationOpen || game_.ClearConfirmationOpen();
  const bool inside = kPanel.Contains(game_.MouseX, game_.MouseY);
  if (inside) game_.PointerAfterModeSwitch = false;
  if (!confirming && !inside && !game_.PointerAfterModeSwitch) game_.SetScreen(ssMainMenu);
  const bool lit = game_.HoverMainMenu();
  return HoverOwn() || lit;
}

}  // namespace krantovar
