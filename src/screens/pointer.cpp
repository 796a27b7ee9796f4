// The pointer over the menus: the old highlights go, the current screen lights what lies under
// the pointer (with the hover sound once per button) and answers clicks. Rectangles are
// inclusive, in surface pixels.
#include <iterator>

#include "screens/game.h"
#include "screens/menu_assets.h"
#include "screens/menu_sprites.h"

namespace krantovar {

void Game::PointerMoved(int x, int y) {
  for (platform::Sprite* s : SpriteEngine.Sprites())
    if (dynamic_cast<ButtonHighlight*>(s)) s->Kill();
  MouseX = x;
  MouseY = y;
  const bool lit = Current().PointerMove();
  FocusFromPointer();
  if (!lit) HoverSoundArmed = true;
}

void Game::PointerPressed(platform::MouseButton button, int /*x*/, int /*y*/) {
  if (Notes.Close("a click")) return;
  Current().PointerDown(button);
}

bool Game::HighlightButton(const std::string& lit, double x, double y, int z) {
  Window.SetCursor(platform::PointerShape::crHandPoint);
  SpriteEngine.Add<ButtonHighlight>(*this, lit, x, y, z);
  if (HoverSoundArmed) {
    StopHoverSound();
    PlaySound(MenuSound("button_up"));
  }
  HoverSoundArmed = false;
  return true;
}

bool Game::HoverMainMenu() {
  bool lit = false;
  if (kLogo.Contains(MouseX, MouseY))
    lit = HighlightButton(MenuPicture("qzl_active"), 682, 531, 802);
  if (Flags.ExitConfirmationOpen) return HoverExitChoices() || lit;
  // Under the clear confirmation the column is as inactive as under the exit one.
  if (ClearConfirmationOpen()) return lit;
  for (const MenuButton& b : MainMenuButtons())
    if (b.box.Contains(MouseX, MouseY)) lit = HighlightButton(b.lit, b.x, b.y, 1);
  return lit;
}

void Game::ClickColumn() {
  for (const MenuButton& b : MainMenuButtons()) {
    if (!b.box.Contains(MouseX, MouseY)) continue;
    b.press(*this);
    PlaySound(MenuSound("button_down"));
    return;
  }
}

void Game::GoWeb(const std::string& target) {
  if (target.empty()) return;
  // A file of the game's data is traced by its place in the data folder, so that a trace
  // does not depend on where the game is installed.
  const std::string root = Paths.DataRoot + "/";
  const bool inData = target.size() > root.size() && target.compare(0, root.size(), root) == 0;
  Shell.Open(target, inData ? "DATA/" + target.substr(root.size()) : target);
}

}  // namespace krantovar
