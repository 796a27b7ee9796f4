// The pointer over the menus: the old highlights go, the current screen lights what lies under
// the pointer (with the hover sound once per button) and answers clicks. Rectangles are
// inclusive, in surface pixels.
#include <iterator>

#include "screens/game.h"
#include "screens/menu_assets.h"

namespace krantovar {

void Game::PointerMoved(int x, int y) {
  Menu.KillHighlights();
  Menu.MouseX = x;
  Menu.MouseY = y;
  const bool lit = Current().PointerMove();
  Menu.FocusFromPointer(Current().Buttons());
  if (!lit) Menu.HoverSoundArmed = true;
}

void Game::PointerPressed(platform::MouseButton button, int /*x*/, int /*y*/) {
  if (Notes.Close("a click")) return;
  Current().PointerDown(button);
}

bool Game::HoverMainMenu() {
  bool lit = false;
  const int x = Menu.MouseX, y = Menu.MouseY;
  if (kLogo.Contains(x, y)) lit = Menu.Highlight(MenuPicture("qzl_active"), 682, 531, 802);
  if (Flags.ExitConfirmationOpen) return Overlay.HoverChoices() || lit;
  // Under the clear confirmation the column is as inactive as under the exit one.
  if (Overlay.ClearOpen()) return lit;
  for (const MenuButton& b : MainMenuButtons())
    if (b.box.Contains(x, y)) lit = Menu.Highlight(b.lit, b.x, b.y, 1);
  return lit;
}

void Game::ClickColumn() {
  for (const MenuButton& b : MainMenuButtons()) {
    if (!b.box.Contains(Menu.MouseX, Menu.MouseY)) continue;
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
