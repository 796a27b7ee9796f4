#include "screens/game.h"

namespace krantovar {

void Game::GameFullScreenClick() {
  Flags.GameFullScreen = !Flags.GameFullScreen;
  Flags.GamegoEdit = false;
  if (Flags.GameFullScreen) {
    DXDraw.Finalize();
    if (!DXDraw.FullScreen) Window.RememberPlacement();
    if (Window.SetFullScreen(true)) {
      DXDraw.FullScreen = true;
    } else {
      // The display refused: stay in the window (the platform has said why).
      Flags.GameFullScreen = false;
      Window.RestorePlacement();
    }
    DXDraw.Initialize();
  } else {
    DXDraw.Finalize();
    if (DXDraw.FullScreen) {
      if (Window.SetFullScreen(false)) {
        Window.RestorePlacement();
        DXDraw.FullScreen = false;
      } else {
        Flags.GameFullScreen = true;
      }
    }
    DXDraw.Initialize();
    Window.SetState(platform::TWindowState::wsNormal);
  }
}

void Game::GameSoundClick() { Flags.GameSound = !Flags.GameSound; }

void Game::GameMusicClick() { Flags.GameMusic = !Flags.GameMusic; }

}  // namespace krantovar
