#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/input.h"
#include "platform/window.h"

namespace platform {

class HeadlessWindow;
class Tape;
class Trace;

// A demo: a script of input events against a virtual clock. Each pass of the loop is one
// 15 ms step; a line "STEP COMMAND ARGS" happens at that step. Commands:
//   key_down VK [shift] [alt] [ctrl] [ago=MS]   key_up VK   key VK [mods] (down, up one step
//   later); ago=MS: the key went down MS milliseconds before the step handles it
//   mouse_move X Y   mouse_down left|right|middle [X Y] (moves there first)
//   mouse_press left|right|middle X Y (a press without a move)   focus_lost   focus_gained
//   close   maximize   pad_axis AXIS VALUE   pad_button BUTTON 0|1
//   screenshot FILE (after the step's tick)   config FILE (the settings file to start from)
//   signal INT|TERM|HUP (sent to the game itself: it ends in order)   end
//   bind NAME = VALUE (a key or button binding in force from the start, in the words of the
//   game's settings file: a recording writes the bindings it was played with)
// A recording of live play adds "clock recorded" at step 0 and the outside readings (time,
// counter, slept, order, exchange VALUE); its steps are passes of the loop whose times it
// carries.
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

  // The settings file a demo names to start from ("" for none); relative to the demo's folder.
  static std::string ConfigOf(const std::vector<Event>& events);
  // The demo's bind lines as settings-file lines ("NAME = VALUE"), one a line.
  static std::string BindingsOf(const std::vector<Event>& events);

  DemoScript(std::vector<Event> events, HeadlessWindow& window, Trace& trace, Tape& tape,
             std::string shotDir = "");

  void Pump(EventSink& sink) override;
  void AfterPass(Display& draw) override;
  void Wait(uint32_t ms) override;
  uint32_t VirtualStepMs() const override { return recorded_ ? 0 : kStepMs; }
  static constexpr uint32_t kStepMs = 15;
  bool Finished() const override { return finished_; }
  uint64_t Step() const { return step_; }
  const std::vector<std::string>& Screenshots() const { return shots_; }

 private:
  std::vector<Event> events_;
  size_t next_ = 0;
  bool recorded_ = false;
  // The last pass the script has a line for, a reading's as well as an event's: a recording
  // cut short (a crash, kill -9) has no end line, and replays to its last recorded pass.
  uint64_t lastStep_ = 0;
  HeadlessWindow& window_;
  Trace& trace_;
  std::string shotDir_;
  uint64_t step_ = 0;
  bool finished_ = false;
  std::vector<std::string> shots_;
  std::vector<std::string> pendingShots_;
};

// Live play written down as a demo: forwards the window's events to the game and writes each
// one to the tape (and, like a demo, to the trace) in the demo's own words.
class EventRecorder final : public EventSink {
 public:
  EventRecorder(EventSink& game, Tape& tape, Trace& trace)
      : game_(game), tape_(tape), trace_(trace) {}
  void KeyDown(uint16_t key, ShiftState shift, uint32_t agoMs = 0) override;
  void KeyUp(uint16_t key, ShiftState shift) override;
  void MouseMove(int x, int y) override;
  void MouseDown(MouseButton button, int x, int y) override;
  void CloseRequest() override;
  void Resized() override;
  void ActiveChanged(bool active) override;
  void PadAxis(int axis, int value) override;
  void PadButton(int button, bool down) override;
  void EndRequest() override;

 private:
  void Note(const std::string& words);
  EventSink& game_;
  Tape& tape_;
  Trace& trace_;
};

}  // namespace platform
