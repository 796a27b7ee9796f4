// A game in a real window on the real clock, started as the game binary starts one: SDL's
// offscreen video (no display needed) and its dummy sound driver.
#pragma once
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "game_harness.h"
#include "platform/window_sdl.h"

namespace kvtest {

// A key going down or up in SDL's queue, as a player's would come.
inline void PushKey(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  SDL_PushEvent(&e);
}

class WindowGame {
 public:
  // Opens the window; Unavailable() says why when the offscreen video cannot.
  WindowGame() {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    try {
      window = std::make_unique<platform::SdlWindow>("Krantovar");
    } catch (const std::exception& e) {
      unavailable_ = std::string("no offscreen video: ") + e.what();
      return;
    }
    app = std::make_unique<platform::Application>(clock, *window);
  }
  const std::string& Unavailable() const { return unavailable_; }

  // Makes the game with its settings in `folder` and shows the window; what the app should
  // do from the start (a trace, a recording) is set on `app` before.
  void Start(const std::filesystem::path& folder) {
    krantovar::GamePaths paths = TestPaths();
    paths.ConfigFile = (folder / "Config.cfg").string();
    form = std::make_unique<krantovar::MainWindow>(*app, paths);
    form->Create();
    window->Show();
    form->Show();
  }

  platform::RealClock clock;
  std::unique_ptr<platform::SdlWindow> window;
  std::unique_ptr<platform::Application> app;
  std::unique_ptr<krantovar::MainWindow> form;

 private:
  std::string unavailable_;
};

}  // namespace kvtest
