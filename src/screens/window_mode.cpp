#include "screens/game.h"

namespace krantovar {

void Game::ToggleFullScreen() {
  Menu.PointerAfterModeSwitch = true;
  Flags.FullScreen = !Flags.FullScreen;
  Flags.FieldTakesTyping = false;
  if (Flags.FullScreen) {
    Canvas.Display.Finalize();
    if (!Canvas.Display.FullScreen) Window.RememberPlacement();
    if (Window.SetFullScreen(true)) {
      Canvas.Display.FullScreen = true;
    } else {
      // The display refused: stay in the window (the platform has said why).
      Flags.FullScreen = false;
      Window.RestorePlacement();
    }
    Canvas.Display.Initialize();
  } else {
    Canvas.Display.Finalize();
    if (Canvas.Display.FullScreen) {
      if (Window.SetFullScreen(false)) {
        Window.RestorePlacement();
        Canvas.Display.FullScreen = false;
      } else {
        Flags.FullScreen = true;
      }
    }
    Canvas.Display.Initialize();
    Window.SetState(platform::WindowState::wsNormal);
  }
}

void Game::ToggleSound() { Flags.SoundOn = !Flags.SoundOn; }

void Game::ToggleMusic() { Flags.MusicOn = !Flags.MusicOn; }

}  // namespace krantovar
