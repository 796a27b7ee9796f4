#pragma once
// A game run in this process exactly as `krantovar --demo` runs one: a fresh MainWindow on a
// virtual clock in a headless window, with empty settings, stepped one 15 ms pass at a time.
// The input comes from a script that grows while the game runs: every line written here is
// delivered at the start of its pass, the way the demo runner delivers it, and kept as the
// text of a demo that replays this very run.
#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "game_harness.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/demo.h"
#include "platform/window.h"
#include "race/race_world.h"

namespace autopilot {

// The demo runner's delivery, for a script whose lines arrive pass by pass: the same events,
// the same trace lines, the same screenshots after the pass, the same end.
class GrowingScript final : public platform::EventSource {
 public:
  GrowingScript(platform::HeadlessWindow& window, platform::Trace& trace, std::string shotDir)
      : window_(window), trace_(trace), shotDir_(std::move(shotDir)) {}

  // Adds the events of demo lines; none may lie before the pass about to run.
  void Add(const std::vector<platform::DemoScript::Event>& events);
  void Pump(platform::EventSink& sink) override;
  void AfterPass(platform::Display& draw) override;
  void Wait(uint32_t ms) override {
    if (live_) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ++step_;
  }
  uint32_t VirtualStepMs() const override { return live_ ? 0 : platform::DemoScript::kStepMs; }
  // Live: the game runs on the real clock, and the loop sleeps as the game's own does.
  void SetLive(bool live) { live_ = live; }
  bool Finished() const override { return finished_; }
  uint64_t Step() const { return step_; }

 private:
  std::vector<platform::DemoScript::Event> events_;
  size_t next_ = 0;
  platform::HeadlessWindow& window_;
  platform::Trace& trace_;
  std::string shotDir_;
  uint64_t step_ = 0;
  bool finished_ = false;
  bool live_ = false;
  std::vector<std::string> pendingShots_;
};

class Session {
 public:
  // Writes the trace to `tracePath` and the screenshots into `shotDir`.
  // `seed`: the demo's races' seed (its "seed" line); 0 for the fixed one of demos without.
  // `liveRun`: not a demo but live play on the real clock (the races' seeds from the kernel),
  // the run of its last race written to that file; "" for a demo on the virtual clock.
  Session(const std::string& tracePath, const std::string& shotDir, uint64_t seed = 0,
          const std::string& liveRun = "");
  ~Session();

  krantovar::MainWindow& Form() { return *form_; }
  const krantovar::MainWindow& Form() const { return *form_; }
  // The pass about to run: lines written now happen at this step.
  uint64_t Step() const { return script_->Step(); }

  // Writes a demo line for the coming pass ("key_down 38", "screenshot x.png", ...).
  void Line(const std::string& command);
  // A demo line for a later pass, which this run will not reach (the game ends before it).
  void LineAt(uint64_t step, const std::string& command);
  // A comment line in the demo.
  void Comment(const std::string& text);
  // Holds or lets go of a key, writing a line only when that changes.
  void Hold(uint16_t key, bool down);
  bool Held(uint16_t key) const;
  // Runs the coming pass; false once the game has ended (the script's end, or the game's own).
  bool Pass();
  // Ends the demo at the coming pass and runs it.
  void End();

  // The demo written so far.
  std::string Demo() const { return demo_.str(); }

 private:
  kvtest::TempWorkDir work_;
  std::unique_ptr<platform::Clock> clock_;
  platform::HeadlessWindow window_;
  platform::Application app_;
  std::unique_ptr<GrowingScript> script_;
  std::unique_ptr<krantovar::MainWindow> form_;
  std::ostringstream demo_;
  std::vector<uint16_t> held_;
  bool over_ = false;
};

}  // namespace autopilot
