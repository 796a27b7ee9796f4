/*
 * Parses demo scripts into events sorted by step, replays them pass by pass into an event sink,
 * and writes live play out in the same words. Parse checks each key, ago, reading, clock and
 * signal argument up front, so Pump can parse the arguments again without failing partway through
 * a run. The constructor hands recorded readings to the tape and keeps the other events. On each
 * loop pass, Pump delivers the events due at the current step, AfterPass saves the screenshots
 * Pump queued and decides whether the demo is over, and Wait moves on one step. EventRecorder
 * notes each live event on the tape as a line Parse accepts, then forwards it to the game.
 */
#include "platform/demo.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/quit_signals.h"
#include "platform/surface.h"
#include "platform/tape.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace platform {

namespace {

// A single letter or digit becomes its uppercase character code, so "a" and "A" both give 65 and
// "5" gives 53, not 5. "05" gives 5. Any other word must be a whole decimal number of at most
// 65535, so "12x" and "70000" are refused.
uint16_t ParseKey(const std::string& s, int line) {
  if (s.size() == 1 && std::isalnum(static_cast<unsigned char>(s[0])))
    return uint16_t(std::toupper(static_cast<unsigned char>(s[0])));
  // stoul throws when there are no digits or the value is out of range; the catch turns both cases
  // into the same error, carrying the line number.
  try {
    size_t used = 0;
    const unsigned long v = std::stoul(s, &used);
    if (used == s.size() && v <= 0xFFFF) return uint16_t(v);
  } catch (const std::exception&) {
  }
  throw std::runtime_error("demo line " + std::to_string(line) + ": bad key \"" + s + "\"");
}

// The whole word must be consumed: "3px" stops after one character and is refused instead of being
// read as 3.
int ParseInt(const std::string& s, int line) {
  try {
    size_t used = 0;
    const int v = std::stoi(s, &used);
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  throw std::runtime_error("demo line " + std::to_string(line) + ": bad number \"" + s + "\"");
}

// Modifier words may come in any order from `from` onward. Other words, such as "ago=40", are
// skipped, so ParseShift and ParseAgo can read the same argument list.
ShiftState ParseShift(const std::vector<std::string>& args, size_t from) {
  ShiftState s;
  for (size_t i = from; i < args.size(); ++i) {
    if (args[i] == "shift") s.Shift = true;
    if (args[i] == "alt") s.Alt = true;
    if (args[i] == "ctrl") s.Ctrl = true;
  }
  return s;
}

// The fewest arguments a command takes, or SIZE_MAX for an unknown one. Extra arguments are kept,
// which is how mouse_down takes optional coordinates and key lines take modifiers.
size_t ArgCount(const std::string& command) {
  if (command == "key_down" || command == "key_up" || command == "key" || command == "screenshot" ||
      command == "config" || command == "clock" || command == "signal" || command == "bind")
    return 1;
  if (Tape::FromName(command) != TapeReading::Count) return 1;
  if (command == "mouse_move" || command == "pad_axis" || command == "pad_button") return 2;
  if (command == "mouse_press") return 3;
  if (command == "mouse_down") return 1;
  if (command == "focus_lost" || command == "focus_gained" || command == "close" ||
      command == "maximize" || command == "end")
    return 0;
  return SIZE_MAX;
}

// Any word other than right or middle gives Left; Parse does not check button words.
MouseButton ParseButton(const std::string& word) {
  return word == "right"    ? MouseButton::Right
         : word == "middle" ? MouseButton::Middle
                            : MouseButton::Left;
}

const char* ButtonWord(MouseButton b) {
  return b == MouseButton::Right ? "right" : b == MouseButton::Middle ? "middle" : "left";
}

// Each word has a leading space and comes in the order ParseShift accepts, so a recorded key line
// reads back to the same state.
std::string ShiftWords(ShiftState s) {
  std::string w;
  if (s.Shift) w += " shift";
  if (s.Alt) w += " alt";
  if (s.Ctrl) w += " ctrl";
  return w;
}

// The "ago=MS" of a key line (0 without one).
uint32_t ParseAgo(const std::vector<std::string>& args, int line) {
  // The search starts after the key word, and the first ago= wins.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i].rfind("ago=", 0) != 0) continue;
    const int ms = ParseInt(args[i].substr(4), line);
    if (ms < 0) throw std::runtime_error("demo line " + std::to_string(line) + ": bad ago");
    return uint32_t(ms);
  }
  return 0;
}

uint64_t ParseReading(const std::string& s, int line) {
  try {
    size_t used = 0;
    const unsigned long long v = std::stoull(s, &used);
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  throw std::runtime_error("demo line " + std::to_string(line) + ": bad reading \"" + s + "\"");
}

}  // namespace

std::vector<DemoScript::Event> DemoScript::Parse(const std::string& text) {
  std::vector<Event> events;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::string stepWord;
    if (!(words >> stepWord)) continue;
    Event e;
    e.line = lineNo;
    // A negative step is clamped to 0.
    e.step = uint64_t(std::max(0, ParseInt(stepWord, lineNo)));
    if (!(words >> e.command))
      throw std::runtime_error("demo line " + std::to_string(lineNo) + ": command missing");
    for (std::string w; words >> w;) e.args.push_back(w);
    const size_t need = ArgCount(e.command);
    if (need == SIZE_MAX)
      throw std::runtime_error("demo line " + std::to_string(lineNo) + ": unknown command \"" +
                               e.command + "\"");
    if (e.args.size() < need)
      throw std::runtime_error("demo line " + std::to_string(lineNo) + ": too few arguments");
    // This covers key_down, key_up and key, so a bad key fails when the script loads instead of
    // when Pump reaches it.
    if (e.command.rfind("key", 0) == 0) {
      ParseKey(e.args[0], lineNo);
      ParseAgo(e.args, lineNo);
    }
    if (Tape::FromName(e.command) != TapeReading::Count) ParseReading(e.args[0], lineNo);
    if (e.command == "clock" && e.args[0] != "recorded")
      throw std::runtime_error("demo line " + std::to_string(lineNo) + ": unknown clock \"" +
                               e.args[0] + "\"");
    if (e.command == "signal" && QuitSignals::Number(e.args[0].c_str()) == 0)
      throw std::runtime_error("demo line " + std::to_string(lineNo) + ": unknown signal \"" +
                               e.args[0] + "\"");
    // "10 key A" becomes key_down A at step 10 and key_up A at step 11.
    if (e.command == "key") {
      Event up = e;
      e.command = "key_down";
      up.command = "key_up";
      up.step = e.step + 1;
      events.push_back(e);
      events.push_back(up);
      continue;
    }
    events.push_back(e);
  }
  // The sort is stable, so lines that share a step keep their file order even when the file is not
  // written in step order.
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.step < b.step; });
  return events;
}

std::vector<DemoScript::Event> DemoScript::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the demo \"" + path + "\"");
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str());
}

// The first config line wins.
std::string DemoScript::ConfigOf(const std::vector<Event>& events) {
  for (const Event& e : events)
    if (e.command == "config") return e.args[0];
  return "";
}

std::string DemoScript::BindingsOf(const std::vector<Event>& events) {
  std::string text;
  for (const Event& e : events) {
    if (e.command != "bind") continue;
    // The arguments are joined again with single spaces, so the line's original spacing is lost.
    for (size_t i = 0; i < e.args.size(); ++i) text += (i ? " " : "") + e.args[i];
    text += "\n";
  }
  return text;
}

DemoScript::DemoScript(std::vector<Event> events, HeadlessWindow& window, Trace& trace, Tape& tape,
                       std::string shotDir)
    : window_(window), trace_(trace), shotDir_(std::move(shotDir)) {
  // The readings of a recording go to the tape, which answers them pass by pass; the rest
  // are the events this source delivers.
  for (Event& e : events) {
    // Every line counts toward lastStep_, including readings, config and bind lines.
    lastStep_ = std::max(lastStep_, e.step);
    if (e.command == "clock") {
      recorded_ = true;
    } else if (const TapeReading kind = Tape::FromName(e.command); kind != TapeReading::Count) {
      const uint64_t value = ParseReading(e.args[0], e.line);
      // A seed seen before any "clock recorded" line sets the demo's seed. After that line, a seed
      // is expected by the tape like any other reading.
      if (kind == TapeReading::Seed && !recorded_)
        tape.SetDemoSeed(value);
      else
        tape.Expect(e.step, kind, value);
    } else if (e.command != "config" && e.command != "bind") {
      events_.push_back(std::move(e));
    }
  }
}

void DemoScript::Pump(EventSink& sink) {
  // next_ only moves forward, so each event is delivered once, in sorted order, at the first pass
  // whose step has reached it.
  while (next_ < events_.size() && events_[next_].step <= step_) {
    const Event& e = events_[next_++];
    if (e.command == "screenshot") {
      pendingShots_.push_back(e.args[0]);  // taken after this step's tick
      continue;
    }
    if (trace_.Enabled()) {
      std::string line = "event " + std::to_string(step_) + " " + e.command;
      for (const auto& a : e.args) line += " " + a;
      trace_.Line(line);
    }
    const int ln = e.line;
    if (e.command == "key_down") {
      sink.KeyDown(ParseKey(e.args[0], ln), ParseShift(e.args, 1), ParseAgo(e.args, ln));
    } else if (e.command == "key_up") {
      sink.KeyUp(ParseKey(e.args[0], ln), ParseShift(e.args, 1));
    } else if (e.command == "mouse_move") {
      sink.MouseMove(ParseInt(e.args[0], ln), ParseInt(e.args[1], ln));
    } else if (e.command == "mouse_press") {
      sink.MouseDown(ParseButton(e.args[0]), ParseInt(e.args[1], ln), ParseInt(e.args[2], ln));
    } else if (e.command == "mouse_down") {
      // With only a button word, the press goes to 0,0 and no move is sent.
      const MouseButton b = ParseButton(e.args[0]);
      int x = 0, y = 0;
      if (e.args.size() >= 3) {
        x = ParseInt(e.args[1], ln);
        y = ParseInt(e.args[2], ln);
        sink.MouseMove(x, y);
      }
      sink.MouseDown(b, x, y);
    } else if (e.command == "focus_lost" || e.command == "focus_gained") {
      // The window changes before the sink is told, so a sink that asks Active() sees the new
      // state.
      window_.SetActive(e.command == "focus_gained");
      sink.ActiveChanged(window_.Active());
    } else if (e.command == "close") {
      sink.CloseRequest();
    } else if (e.command == "maximize") {
      window_.SetState(WindowState::wsMaximized);
      sink.Resized();
    } else if (e.command == "pad_axis") {
      sink.PadAxis(ParseInt(e.args[0], ln), ParseInt(e.args[1], ln));
    } else if (e.command == "pad_button") {
      sink.PadButton(ParseInt(e.args[0], ln), ParseInt(e.args[1], ln) != 0);
    } else if (e.command == "signal") {
      // A real signal through the game's own handler, as `kill` would send it.
      QuitSignals::Install();
      // Parse has already refused any name for which Number gives 0.
      std::raise(QuitSignals::Number(e.args[0].c_str()));
    } else if (e.command == "end") {
      finished_ = true;
    }
  }
}

void DemoScript::AfterPass(Display& draw) {
  for (const std::string& name : pendingShots_) {
    std::string path = name;
    // A relative name goes under shotDir_. An absolute name, or any name when shotDir_ is empty,
    // is used as it stands.
    if (!shotDir_.empty() && !path.empty() && path[0] != '/') path = shotDir_ + "/" + path;
    // A failed save is reported and the path is still listed in shots_.
    if (!draw.SavePng(path)) std::fprintf(stderr, "krantovar: cannot write \"%s\"\n", path.c_str());
    shots_.push_back(path);
    if (trace_.Enabled()) trace_.Line("screenshot " + std::to_string(step_) + " " + name);
  }
  pendingShots_.clear();
  // The demo ends only when every event has been delivered and the step has reached the last
  // line's step, so passes that carry only readings still run.
  if (next_ >= events_.size() && step_ >= lastStep_) finished_ = true;
}

// The time asked is ignored: a step is one pass, however long the loop would wait.
void DemoScript::Wait(uint32_t /*ms*/) { ++step_; }

void EventRecorder::Note(const std::string& words) {
  tape_.Event(words);
  // The pass number comes from the tape, so the recorded trace matches the "event STEP ..." lines
  // Pump traces on replay.
  if (trace_.Enabled()) trace_.Line("event " + std::to_string(tape_.Pass()) + " " + words);
}

void EventRecorder::KeyDown(uint16_t key, ShiftState shift, uint32_t agoMs) {
  Note("key_down " + std::to_string(key) + ShiftWords(shift) +
       (agoMs != 0 ? " ago=" + std::to_string(agoMs) : ""));
  game_.KeyDown(key, shift, agoMs);
}

void EventRecorder::KeyUp(uint16_t key, ShiftState shift) {
  Note("key_up " + std::to_string(key) + ShiftWords(shift));
  game_.KeyUp(key, shift);
}

void EventRecorder::MouseMove(int x, int y) {
  Note("mouse_move " + std::to_string(x) + " " + std::to_string(y));
  game_.MouseMove(x, y);
}

void EventRecorder::MouseDown(MouseButton button, int x, int y) {
  // The press is recorded as mouse_press and not mouse_down, because the live press came with no
  // move of its own and replaying it must not add one.
  Note(std::string("mouse_press ") + ButtonWord(button) + " " + std::to_string(x) + " " +
       std::to_string(y));
  game_.MouseDown(button, x, y);
}

void EventRecorder::CloseRequest() {
  Note("close");
  game_.CloseRequest();
}

void EventRecorder::Resized() {
  // Every resize is recorded as maximize; replaying it sets the window to maximized.
  Note("maximize");
  game_.Resized();
}

void EventRecorder::ActiveChanged(bool active) {
  Note(active ? "focus_gained" : "focus_lost");
  game_.ActiveChanged(active);
}

void EventRecorder::EndRequest() {
  // Whichever signal it was, replaying any of the three ends the game the same way.
  Note("signal TERM");
  game_.EndRequest();
}

void EventRecorder::PadAxis(int axis, int value) {
  Note("pad_axis " + std::to_string(axis) + " " + std::to_string(value));
  game_.PadAxis(axis, value);
}

void EventRecorder::PadButton(int button, bool down) {
  // Written as 1 or 0, which Pump reads back through a test against 0.
  Note("pad_button " + std::to_string(button) + (down ? " 1" : " 0"));
  game_.PadButton(button, down);
}

}  // namespace platform
