#pragma once
// A fresh game on a virtual clock, headless, driven step by step (15 ms each), for scenario
// tests that look at the game's state directly.
#include <gtest/gtest.h>

#include <string>

#include "app/main_window.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/window.h"
#include "race/race_world.h"
#include "race_probe.h"
#include "test_files.h"

namespace kvtest {

inline std::string BuildDir() { return KV_BUILD_DIR; }

// No events of its own: the test calls the form's handlers between steps of 15 ms.
class SteppedSource final : public platform::EventSource {
 public:
  void Pump(platform::EventSink&) override {}
  void Wait(uint32_t) override {}
  uint32_t VirtualStepMs() const override { return 15; }
};

inline krantovar::GamePaths TestPaths() {
  krantovar::GamePaths p;
  p.DataDir = BuildDir() + "/Data";
  p.MusicDir = BuildDir() + "/Music";
  return p;
}

struct Game {
  TempWorkDir work;
  platform::VirtualClock clock;
  platform::HeadlessWindow window;
  platform::Application app{clock, window};
  SteppedSource source;
  krantovar::MainWindow form{app, TestPaths()};

  void Start() {
    form.Create();
    form.Show();
  }
  // Starts the game and leaves the splash for the main menu.
  void StartOnMainMenu() {
    Start();
    Key(platform::vk::Escape);
    Step(2);
  }
  // One pass of the loop per 15 ms step: events, timers, the frame tick.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) app.RunOnce(form, source, form.TheGame.Canvas.Display);
  }
  void Key(uint16_t key, platform::ShiftState shift = {}) {
    form.KeyDown(key, shift);
    form.KeyUp(key, shift);
  }
  // A pointer move to (x, y), then a button going down there.
  void Click(int x, int y, platform::MouseButton b = platform::MouseButton::Left) {
    form.TheGame.PointerMoved(x, y);
    form.TheGame.PointerPressed(b, x, y);
  }
  // Starts writing the trace into the working folder.
  bool StartTrace() { return app.GetTrace().Open(TracePart()); }
  // The trace written since StartTrace or the last call; the trace goes on in a new file.
  std::string TraceSince() {
    app.GetTrace().Close();
    std::string text = ReadFile(TracePart());
    ++traceParts_;
    app.GetTrace().Open(TracePart());
    return text;
  }

 private:
  std::string TracePart() const {
    return (work.Path() / ("trace" + std::to_string(traceParts_) + ".txt")).string();
  }
  int traceParts_ = 0;
};

// The game-over screen with a qualifying score (4321), past its delay: the name "ANN", the send
// box, then Enter, as a player does it, the score going to `server`.
inline void ConfirmQualifyingScore(Game& g, const std::string& server) {
  g.form.TheGame.ScoreServer.Address = server;
  kvtest::RaceOf(g.form.TheGame.World).Score = 4321;
  g.form.TheGame.SetScreen(krantovar::ssGameOver);
  g.Step();
  g.Step(340);
  ASSERT_TRUE(g.form.TheGame.Flags.NameEntryOpen);
  ASSERT_TRUE(g.form.TheGame.Flags.FieldTakesTyping);
  for (const char c : std::string("ANN")) g.Key(uint16_t(c));
  g.Click(240, 390);
  ASSERT_TRUE(g.form.TheGame.Flags.SendScoreTicked);
  g.Step();
  g.Key(platform::vk::Return);
  ASSERT_EQ(g.form.TheGame.ScreenState, krantovar::ssHighScore);
}

// How often `what` stands in `text`.
inline size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace kvtest
