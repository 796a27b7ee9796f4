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
  // Entered by a key, the pointer is where the player left it: over the column it would
  // return to the main menu, elsewhere its warp's move would put out the row the keys lit.
  if (game_.Menu.MouseX > 512) game_.Window.WarpPointer(255, 320);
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
  const bool confirming = game_.Flags.ExitConfirmationOpen || game_.Overlay.ClearOpen();
  MenuControl& menu = game_.Menu;
  const bool inside = kPanel.Contains(menu.MouseX, menu.MouseY);
  if (inside) menu.PointerAfterModeSwitch = false;
  if (!confirming && !inside && !menu.PointerAfterModeSwitch) game_.SetScreen(ssMainMenu);
  const bool lit = game_.HoverMainMenu();
  return HoverOwn() || lit;
}

bool PanelScreen::HoverOwn() {
  if (game_.Flags.ExitConfirmationOpen) return false;
  return game_.Menu.Hover(Buttons());
}

void PanelScreen::ClickOwn() { game_.Menu.Click(Buttons()); }

}  // namespace krantovar
