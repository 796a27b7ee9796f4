// A game in a real window on the real clock, started as the game binary starts one: SDL's
// offscreen video (no display needed) and its dummy sound driver.
#pragma once
#include <SDL.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "game_harness.h"
#include "golden_trace.h"
#include "platform/demo.h"
#include "platform/window_sdl.h"
#include "test_files.h"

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
  // do from the start (a trace, a recording) is set on `app` before, and what the game should
  // have before it is created (bindings of the player's own) by `beforeCreate`.
  void Start(const std::filesystem::path& folder,
             const std::function<void(krantovar::MainWindow&)>& beforeCreate = {}) {
    krantovar::GamePaths paths = TestPaths();
    paths.ConfigFile = (folder / "Config.cfg").string();
    form = std::make_unique<krantovar::MainWindow>(*app, paths);
    if (beforeCreate) beforeCreate(*form);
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

// What the player does in a live session, at a time on the real clock (ms after start).
struct TimedStep {
  uint32_t at;
  std::function<void()> act;
};

// A key going down or up at a time.
inline TimedStep KeyAt(uint32_t at, SDL_Scancode code, bool down) {
  return {at, [code, down] { PushKey(code, down); }};
}

// A session played live in the window, traced and recorded as --record does, then replayed by
// the game binary, which must write the same trace. The files are in `folder`.
class RecordedSession {
 public:
  explicit RecordedSession(const std::filesystem::path& folder)
      : Recording((folder / "live.demo").string()),
        LiveTrace((folder / "live.txt").string()),
        ReplayTrace((folder / "replay.txt").string()) {}

  // Starts the trace and the recording of `g`'s app; false when either cannot be written.
  bool Begin(WindowGame& g) const {
    return g.app->GetTrace().Open(LiveTrace) && g.app->GetTape().StartRecording(Recording);
  }

  // Plays `script` with the recorder on: until `untilMs` on the real clock, or the game's end
  // first when `toTheEnd`.
  void Play(WindowGame& g, const std::vector<TimedStep>& script, uint32_t untilMs,
            bool toTheEnd) const {
    platform::Application& app = *g.app;
    platform::EventRecorder recorder(*g.form, app.GetTape(), app.GetTrace());
    size_t next = 0;
    platform::RealClock wall;
    while (!(toTheEnd && app.Terminated()) && wall.Milliseconds() < untilMs) {
      wall.BeginPass();
      while (next < script.size() && wall.Milliseconds() >= script[next].at) script[next++].act();
      app.RunOnce(recorder, *g.window, g.form->TheGame.Canvas.Display);
    }
  }

  // Replays the recording with the game binary: what went wrong (the replay failed, or the
  // first line where the traces differ), nothing when both traces are the same.
  std::optional<std::string> ReplayDifference() const {
    const std::string cmd = std::string(KV_BUILD_DIR) + "/krantovar --demo '" + Recording +
                            "' --trace '" + ReplayTrace + "' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return "the replay failed (recording: " + Recording + ")";
    const auto diff =
        FirstTraceDifference(ParseTrace(ReadFile(LiveTrace)), ParseTrace(ReadFile(ReplayTrace)));
    if (diff) return *diff + "\n(recording: " + Recording + ")";
    return std::nullopt;
  }

  std::string Recording, LiveTrace, ReplayTrace;
};

}  // namespace kvtest
