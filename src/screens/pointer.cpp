// The pointer over the menus: the old highlights go, the current screen lights what lies under
// the pointer (with the hover sound once per button) and answers clicks. Rectangles are
// inclusive, in surface pixels.
#include "screens/game.h"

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

}  // namespace krantovar
