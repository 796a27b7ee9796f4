// What the help, options and high-score panels share: the panel beside the main menu's column,
// the keys that move through its buttons, and the pointer leaving it.
#include "screens/menu_assets.h"
#include "screens/screens.h"

namespace krantovar {

void PanelScreen::AddPanel() { canvas_.AddPicture("menuPodmenu", 17, 117, 0); }

// Added after every other picture of Z 0, so it is drawn below all of them.
void PanelScreen::AddColumnAndBackdrop() {
  column_.Add();
  canvas_.AddBackdrop(MenuPicture("menu"));
}

void PanelScreen::WarpPointerIntoPanel() {
  // Entered by a key, the pointer is where the player left it: over the column it would
  // return to the main menu, elsewhere its warp's move would put out the row the keys lit.
  if (menu_.MouseX > 512) window_.WarpPointer(255, 320);
}

void PanelScreen::Key(uint16_t key, platform::ShiftState shift) {
  if (key == platform::vk::Escape) screens_.SetScreen(ssMainMenu);
  if (key == platform::vk::Return && !shift.Alt) PressFocus();
  MoveKey(key);
}

bool PanelScreen::PointerMove() {
  window_.SetCursor(platform::PointerShape::crDefault);
  // An open confirmation holds the screen: leaving it would leave the confirmation answering
  // clicks while nothing of it shows.
  const bool confirming = Confirming();
  const bool inside = kPanel.Contains(menu_.MouseX, menu_.MouseY);
  if (inside) menu_.PointerAfterModeSwitch = false;
  if (!confirming && !inside && !menu_.PointerAfterModeSwitch) screens_.SetScreen(ssMainMenu);
  const bool lit = column_.Hover();
  return HoverOwn() || lit;
}

bool PanelScreen::HoverOwn() {
  if (overlays_.ExitOpen()) return false;
  return menu_.Hover(Buttons());
}

void PanelScreen::ClickOwn() { menu_.Click(Buttons()); }

}  // namespace krantovar
