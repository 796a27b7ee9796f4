/*
 * Keeps one lit button for pointer, keys and controller alike: Highlight adds a ButtonHighlight
 * sprite, KillHighlights removes every one, and LightFocus redraws the one Focus names. The
 * pointer finds buttons by LitBox to light them and by box to click them; Press runs a copy of the
 * button's action.
 */
#include "screens/menu_control.h"

#include "screens/menu_assets.h"
#include "screens/menu_sprites.h"

namespace krantovar {

bool MenuControl::Highlight(const std::string& lit, double x, double y, int z) {
  window_.SetCursor(platform::PointerShape::crHandPoint);
  sprites_.Add<ButtonHighlight>(pictures_.FindImage(lit), x, y, z);
  // The hover sound plays once per arming; any highlight then disarms it.
  if (HoverSoundArmed) {
    sounds_.StopHoverSound();
    sounds_.PlaySound(MenuSound("button_up"));
  }
  HoverSoundArmed = false;
  return true;
}

void MenuControl::KillHighlights() {
  for (platform::Sprite* s : sprites_.Sprites())
    if (dynamic_cast<ButtonHighlight*>(s)) s->Kill();
}

void MenuControl::LightFocus(std::span<const Button> buttons) {
  KillHighlights();
  if (Focus < 0 || Focus >= int(buttons.size())) return;
  const Button& b = buttons[size_t(Focus)];
  sprites_.Add<ButtonHighlight>(pictures_.FindImage(b.lit), b.x, b.y, b.z);
}

void MenuControl::MoveFocus(std::span<const Button> buttons, int step) {
  if (buttons.empty()) return;
  const int n = int(buttons.size());
  // With none lit, a step forward lights the first button and a step back the last; otherwise it
  // wraps: with 3 buttons, Focus 0 and step -1 give ((-1) % 3 + 3) % 3 = 2.
  Focus = Focus < 0 ? (step > 0 ? 0 : n - 1) : ((Focus + step) % n + n) % n;
  LightFocus(buttons);
  sounds_.StopHoverSound();
  sounds_.PlaySound(MenuSound("button_up"));
}

void MenuControl::FocusFromPointer(std::span<const Button> buttons) {
  Focus = -1;
  // A later button under the pointer overrides an earlier one, and a ButtonHover::None button
  // never takes the focus.
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].hover != ButtonHover::None && buttons[i].box.Contains(MouseX, MouseY))
      Focus = int(i);
}

bool MenuControl::Hover(std::span<const Button> buttons) {
  bool lit = false;
  for (const Button& b : buttons) {
    if (!b.LitBox().Contains(MouseX, MouseY)) continue;
    if (b.hover == ButtonHover::Lit) lit = Highlight(b.lit, b.x, b.y, b.z);
    if (b.hover == ButtonHover::Hand) window_.SetCursor(platform::PointerShape::crHandPoint);
  }
  return lit;
}

bool MenuControl::Click(std::span<const Button> buttons) const {
  for (const Button& b : buttons) {
    // The first button whose box holds the pointer is pressed, even where boxes overlap.
    if (!b.box.Contains(MouseX, MouseY)) continue;
    Press(b);
    return true;
  }
  return false;
}

bool MenuControl::PressFocus(std::span<const Button> buttons) const {
  if (Focus < 0 || Focus >= int(buttons.size())) return false;
  Press(buttons[size_t(Focus)]);
  return true;
}

void MenuControl::Press(const Button& button) {
  // A copy: the action may rebuild the table it came from (a help page turned).
  const std::function<void()> press = button.press;
  if (press) press();
}

}  // namespace krantovar
