/*
 * Draws the main menu's column and logo at Z 0, lights whichever of them is under the pointer, and
 * presses a button by running its action and then the press sound.
 */
#include "screens/menu_column.h"

#include "screens/menu_assets.h"

namespace krantovar {

void MenuColumn::Add() {
  for (const MenuButton& b : MainMenuButtons()) canvas_.AddPicture(b.picture, b.x, b.y, 0);
  canvas_.AddPicture("qzl_inactiv", 680, 530, 0);
}

bool MenuColumn::Hover() {
  bool lit = false;
  const int x = menu_.MouseX, y = menu_.MouseY;
  // The logo's highlight goes at Z 802, and it lights even while a confirmation is open.
  if (kLogo.Contains(x, y)) lit = menu_.Highlight(MenuPicture("qzl_active"), 682, 531, 802);
  // HoverChoices stands first in the ||, so it runs even when the logo has already lit.
  if (overlays_.ExitOpen()) return overlays_.HoverChoices() || lit;
  // Under the clear confirmation the column is as inactive as under the exit one.
  if (overlays_.ClearOpen()) return lit;
  // Every column button whose box holds the pointer is highlighted, not only the first.
  for (const MenuButton& b : MainMenuButtons())
    if (b.box.Contains(x, y)) lit = menu_.Highlight(b.lit, b.x, b.y, 1);
  return lit;
}

void MenuColumn::Click() {
  for (const MenuButton& b : MainMenuButtons()) {
    if (!b.box.Contains(menu_.MouseX, menu_.MouseY)) continue;
    Press(b);
    return;
  }
}

void MenuColumn::Press(const MenuButton& button) {
  button.press(*this);
  sounds_.PlaySound(MenuSound("button_down"));
}

}  // namespace krantovar
