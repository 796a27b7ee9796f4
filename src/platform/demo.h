#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/input.h"

namespace platform {

class HeadlessWindow;
class VirtualClock;
class Trace;

// A demo: a script of input events against a virtual clock. Each pass of the loop is one
// 15 ms step; a line "STEP COMMAND ARGS" happens at that step. Commands:
//   key_down VK [shift] [alt] [ctrl]   key_up VK   key VK [mods] (down, up one step later)
//   mouse_move X Y   mouse_down left|right|middle   focus_lost   focus_gained
//   close   maximize   pad_axis AXIS VALUE   pad_button BUTTON 0|1
//   screenshot FILE (after the step's tick)   end
// The demo ends after the step of its last line. '#' starts a comment. VK may be a number or a
// single letter/digit.
class DemoScript final : public EventSource {
 public:
  struct Event {
    uint64_t step = 0;
    std::string command;
    std::vector<std::string> args;
    int line = 0;
  };

  // Throws std::runtime_error with the line number on a malformed script.
  static std::vector<Event> Parse(const std::string& text);
  static std::vector<Event> Load(const std::string& path);

  DemoScript(std::vector<Event> events, VirtualClock& clock, HeadlessWindow& window, Trace& trace,
             std::string shotDir = "");

  void Pump(EventSink& sink) override;
  void AfterPass(DXDraw& draw) override;
  void Wait(uint32_t ms) override;
  bool Finished() const override { return finished_; }
  uint64_t Step() const { return step_; }
  const std::vector<std::string>& Screenshots() const { return shots_; }

 private:
  std::vector<Event> events_;
  size_t next_ = 0;
  VirtualClock& clock_;
  HeadlessWindow& window_;
  Trace& trace_;
  std::string shotDir_;
  uint64_t step_ = 0;
  bool finished_ = false;
  std::vector<std::string> shots_;
  std::vector<std::string> pendingShots_;
};

}  // namespace platform
