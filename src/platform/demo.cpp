#include "platform/demo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/surface.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace platform {

namespace {

constexpr uint32_t kStepMs = 15;

uint16_t ParseKey(const std::string& s, int line) {
  if (s.size() == 1 && std::isalnum(static_cast<unsigned char>(s[0])))
    return uint16_t(std::toupper(static_cast<unsigned char>(s[0])));
  try {
    size_t used = 0;
    const unsigned long v = std::stoul(s, &used);
    if (used == s.size() && v <= 0xFFFF) return uint16_t(v);
  } catch (const std::exception&) {
  }
  throw std::runtime_error("demo line " + std::to_string(line) + ": bad key \"" + s + "\"");
}

int ParseInt(const std::string& s, int line) {
  try {
    size_t used = 0;
    const int v = std::stoi(s, &used);
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  throw std::runtime_error("demo line " + std::to_string(line) + ": bad number \"" + s + "\"");
}

ShiftState ParseShift(const std::vector<std::string>& args, size_t from) {
  ShiftState s;
  for (size_t i = from; i < args.size(); ++i) {
    if (args[i] == "shift") s.Shift = true;
    if (args[i] == "alt") s.Alt = true;
    if (args[i] == "ctrl") s.Ctrl = true;
  }
  return s;
}

size_t ArgCount(const std::string& command) {
  if (command == "key_down" || command == "key_up" || command == "key" || command == "screenshot")
    return 1;
  if (command == "mouse_move" || command == "pad_axis" || command == "pad_button") return 2;
  if (command == "mouse_down") return 1;
  if (command == "focus_lost" || command == "focus_gained" || command == "close" ||
      command == "maximize" || command == "end")
    return 0;
  return SIZE_MAX;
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
    if (e.command.rfind("key", 0) == 0) ParseKey(e.args[0], lineNo);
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

DemoScript::DemoScript(std::vector<Event> events, VirtualClock& clock, HeadlessWindow& window,
                       Trace& trace, std::string shotDir)
    : events_(std::move(events)),
      clock_(clock),
      window_(window),
      trace_(trace),
      shotDir_(std::move(shotDir)) {}

void DemoScript::Pump(EventSink& sink) {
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
      sink.KeyDown(ParseKey(e.args[0], ln), ParseShift(e.args, 1));
    } else if (e.command == "key_up") {
      sink.KeyUp(ParseKey(e.args[0], ln), ParseShift(e.args, 1));
    } else if (e.command == "mouse_move") {
      sink.MouseMove(ParseInt(e.args[0], ln), ParseInt(e.args[1], ln));
    } else if (e.command == "mouse_down") {
      const MouseButton b = e.args[0] == "right"    ? MouseButton::Right
                            : e.args[0] == "middle" ? MouseButton::Middle
                                                    : MouseButton::Left;
      int x = 0, y = 0;
      if (e.args.size() >= 3) {
        x = ParseInt(e.args[1], ln);
        y = ParseInt(e.args[2], ln);
        sink.MouseMove(x, y);
      }
      sink.MouseDown(b, x, y);
    } else if (e.command == "focus_lost" || e.command == "focus_gained") {
      window_.SetActive(e.command == "focus_gained");
      sink.ActiveChanged(window_.Active());
    } else if (e.command == "close") {
      sink.CloseRequest();
    } else if (e.command == "maximize") {
      window_.SetState(TWindowState::wsMaximized);
      sink.Resized();
    } else if (e.command == "pad_axis") {
      sink.PadAxis(ParseInt(e.args[0], ln), ParseInt(e.args[1], ln));
    } else if (e.command == "pad_button") {
      sink.PadButton(ParseInt(e.args[0], ln), ParseInt(e.args[1], ln) != 0);
    } else if (e.command == "end") {
      finished_ = true;
    }
  }
}

void DemoScript::AfterPass(DXDraw& draw) {
  for (const std::string& name : pendingShots_) {
    std::string path = name;
    if (!shotDir_.empty() && !path.empty() && path[0] != '/') path = shotDir_ + "/" + path;
    if (!draw.SavePng(path)) std::fprintf(stderr, "krantovar: cannot write \"%s\"\n", path.c_str());
    shots_.push_back(path);
    if (trace_.Enabled()) trace_.Line("screenshot " + std::to_string(step_) + " " + name);
  }
  pendingShots_.clear();
  if (next_ >= events_.size()) finished_ = true;
}

void DemoScript::Wait(uint32_t /*ms*/) {
  clock_.Advance(kStepMs);
  ++step_;
}

}  // namespace platform
