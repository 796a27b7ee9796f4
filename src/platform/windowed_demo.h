#pragma once
#include <cstdint>

#include "platform/application.h"

namespace platform {

class SdlWindow;

// A demo shown in a real window at its own pace: the demo's events and virtual time as
// headless (the same game, pass for pass), each of its steps no sooner than its time on the
// wall clock, the window's own events read and dropped. What a player's machine pays to show
// the demo's frames, for scripts/bench.
class WindowedDemo final : public EventSource {
 public:
  WindowedDemo(EventSource& demo, SdlWindow& window, uint32_t stepMs);
  void Pump(EventSink& sink) override;
  void AfterPass(Display& draw) override { demo_.AfterPass(draw); }
  // Counts the demo's step, then sleeps until that step's time has come.
  void Wait(uint32_t ms) override;
  uint32_t VirtualStepMs() const override { return demo_.VirtualStepMs(); }
  bool Finished() const override { return demo_.Finished(); }

 private:
  EventSource& demo_;
  SdlWindow& window_;
  uint32_t stepMs_;
  uint64_t steps_ = 0;
  double start_ = 0;  // wall milliseconds at the first pass
};

}  // namespace platform
