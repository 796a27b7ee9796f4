#pragma once
// A fresh game on a virtual clock, headless, driven step by step (15 ms each), for scenario
// tests that look at the game's state directly.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/main_form.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "race/race_world.h"

namespace kvtest {

inline std::string BuildDir() { return KV_BUILD_DIR; }

// Runs the test in a fresh, empty working folder (Config.cfg is written there).
class TempWorkDir {
 public:
  TempWorkDir() {
    char tmpl[] = "/tmp/krantovar-test-XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~TempWorkDir() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& Path() const { return dir_; }

 private:
  std::filesystem::path dir_, old_;
};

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
  krantovar::TMainForm form{app, TestPaths()};

  void Start() {
    form.FormCreate();
    form.Show();
  }
  // One pass of the loop per 15 ms step: events, timers, the frame tick.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) app.RunOnce(form, source, form.DXDraw);
  }
  void Key(uint16_t key, platform::ShiftState shift = {}) {
    form.KeyDown(key, shift);
    form.KeyUp(key, shift);
  }
  // A pointer move to (x, y), then a button going down there.
  void Click(int x, int y, platform::MouseButton b = platform::MouseButton::Left) {
    form.DXDrawMouseMove(x, y);
    form.DXDrawMouseDown(b, x, y);
  }
  // Starts writing the trace into the working folder.
  bool StartTrace() { return app.GetTrace().Open(TracePart()); }
  // The trace written since StartTrace or the last call; the trace goes on in a new file.
  std::string TraceSince() {
    app.GetTrace().Close();
    std::ifstream in(TracePart());
    std::stringstream ss;
    ss << in.rdbuf();
    ++traceParts_;
    app.GetTrace().Open(TracePart());
    return ss.str();
  }

 private:
  std::string TracePart() const {
    return (work.Path() / ("trace" + std::to_string(traceParts_) + ".txt")).string();
  }
  int traceParts_ = 0;
};

// How often `what` stands in `text`.
inline size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace kvtest
