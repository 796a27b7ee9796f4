/*
 * Runs the game pass by pass as the demo runner would, with a script that grows while it runs.
 * Session::Line stamps a command with the coming pass's step, parses it into GrowingScript events
 * and appends it to the demo text. Pass runs one application pass: Pump delivers every event due
 * by the current step and queues screenshots, AfterPass saves them once the pass has drawn, and
 * Wait advances the step. End writes an "end" line and runs it, which marks the script finished.
 */
#include "session.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/surface.h"
#include "platform/trace.h"

namespace autopilot {

namespace {

// A single letter or digit becomes its upper-case character code ("x" gives 88); any other word is
// read as a decimal key code, so "13" is Enter, and std::stoul throws on a non-number.
uint16_t KeyOf(const std::string& word) {
  if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0])))
    return uint16_t(std::toupper(static_cast<unsigned char>(word[0])));
  return uint16_t(std::stoul(word));
}

platform::ShiftState ShiftOf(const std::vector<std::string>& args) {
  platform::ShiftState s;
  // args[0] is the key, so modifiers are read from the second word on; unknown words are ignored.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "shift") s.Shift = true;
    if (args[i] == "alt") s.Alt = true;
    if (args[i] == "ctrl") s.Ctrl = true;
  }
  return s;
}

}  // namespace

void GrowingScript::Add(const std::vector<platform::DemoScript::Event>& events) {
  for (const auto& e : events) {
    // Pump only moves next_ forward, so an event for a pass that has already run would never be
    // delivered.
    if (e.step < step_) throw std::logic_error("a demo line for a pass that has run");
    events_.push_back(e);
  }
  // As the demo runner sorts its script: by step, lines of one step in the order written.
  std::stable_sort(events_.begin() + long(next_), events_.end(),
                   [](const auto& a, const auto& b) { return a.step < b.step; });
}

void GrowingScript::Pump(platform::EventSink& sink) {
  while (next_ < events_.size() && events_[next_].step <= step_) {
    const platform::DemoScript::Event& e = events_[next_++];
    // Screenshots wait for AfterPass so that they show the finished pass; their trace line is
    // written there, not as an "event" line.
    if (e.command == "screenshot") {
      pendingShots_.push_back(e.args[0]);
      continue;
    }
    if (trace_.Enabled()) {
      std::string line = "event " + std::to_string(step_) + " " + e.command;
      for (const auto& a : e.args) line += " " + a;
      trace_.Line(line);
    }
    if (e.command == "key_down") {
      sink.KeyDown(KeyOf(e.args[0]), ShiftOf(e.args));
    } else if (e.command == "key_up") {
      sink.KeyUp(KeyOf(e.args[0]), ShiftOf(e.args));
    } else if (e.command == "mouse_move") {
      sink.MouseMove(std::stoi(e.args[0]), std::stoi(e.args[1]));
    } else if (e.command == "mouse_down") {
      int x = 0, y = 0;
      // With coordinates, the pointer moves there first; without them the press is reported at (0,
      // 0).
      if (e.args.size() >= 3) {
        x = std::stoi(e.args[1]);
        y = std::stoi(e.args[2]);
        sink.MouseMove(x, y);
      }
      // Any word but "right" or "middle" means the left button.
      const platform::MouseButton b = e.args[0] == "right"    ? platform::MouseButton::Right
                                      : e.args[0] == "middle" ? platform::MouseButton::Middle
                                                              : platform::MouseButton::Left;
      sink.MouseDown(b, x, y);
    } else if (e.command == "close") {
      sink.CloseRequest();
    } else if (e.command == "end") {
      finished_ = true;
    } else {
      throw std::logic_error("the autopilot does not write \"" + e.command + "\" lines");
    }
  }
}

void GrowingScript::AfterPass(platform::Display& draw) {
  for (const std::string& name : pendingShots_) {
    const std::string path = shotDir_ + "/" + name;
    // A failed write is reported and the run goes on.
    if (!draw.SavePng(path)) std::fprintf(stderr, "autopilot: cannot write \"%s\"\n", path.c_str());
    if (trace_.Enabled()) trace_.Line("screenshot " + std::to_string(step_) + " " + name);
  }
  pendingShots_.clear();
}

namespace {
std::unique_ptr<platform::Clock> ClockFor(bool live) {
  if (live) return std::make_unique<platform::RealClock>();
  return std::make_unique<platform::VirtualClock>();
}
}  // namespace

Session::Session(const std::string& tracePath, const std::string& shotDir, uint64_t seed,
                 const std::string& liveRun)
    : clock_(ClockFor(!liveRun.empty())), app_(*clock_, window_) {
  // With seed 0 no seed line is written, leaving the demos' fixed seed.
  if (seed != 0) {
    app_.GetTape().SetDemoSeed(seed);
    demo_ << "0 seed " << seed << "\n";
  }
  // The same order of making things as the game's own start of a demo.
  if (!app_.GetTrace().Open(tracePath))
    throw std::runtime_error("cannot write the trace \"" + tracePath + "\"");
  script_ = std::make_unique<GrowingScript>(window_, app_.GetTrace(), shotDir);
  script_->SetLive(!liveRun.empty());
  krantovar::GamePaths paths = kvtest::TestPaths();
  paths.SaveRun = liveRun;
  // The config lives in the temporary work directory, so each session starts from empty settings.
  paths.ConfigFile = (work_.Path() / "Config.cfg").string();
  form_ = std::make_unique<krantovar::MainWindow>(app_, paths);
  form_->Create();
  form_->Show();
}

Session::~Session() {
  // The form goes first, while the trace is still open.
  form_.reset();
  app_.GetTrace().Close();
}

void Session::Line(const std::string& command) {
  const std::string line = std::to_string(Step()) + " " + command;
  script_->Add(platform::DemoScript::Parse(line));
  demo_ << line << "\n";
}

// Only the demo text gets this line; the script never sees it, so this run does not deliver it.
void Session::LineAt(uint64_t step, const std::string& command) {
  demo_ << step << " " << command << "\n";
}

void Session::Comment(const std::string& text) { demo_ << "# " << text << "\n"; }

bool Session::Held(uint16_t key) const {
  return std::find(held_.begin(), held_.end(), key) != held_.end();
}

void Session::Hold(uint16_t key, bool down) {
  // An unchanged key writes no line, so holding a held key twice gives a single key_down.
  if (Held(key) == down) return;
  if (down) {
    held_.push_back(key);
    Line("key_down " + std::to_string(key));
  } else {
    held_.erase(std::find(held_.begin(), held_.end(), key));
    Line("key_up " + std::to_string(key));
  }
}

bool Session::Pass() {
  if (over_) return false;
  app_.RunOnce(*form_, *script_, form_->TheGame.Canvas.Display);
  // over_ latches: once the application has terminated, every later Pass returns false without
  // running.
  over_ = app_.Terminated();
  return !over_;
}

void Session::End() {
  Line("end");
  Pass();
}

}  // namespace autopilot
