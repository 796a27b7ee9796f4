#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/tape.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "platform/worker.h"

namespace platform {

class EventSink;
class Window;
class Display;

// Where events come from: the real window, or a demo script on a virtual clock.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // Delivers every event that is due now.
  virtual void Pump(EventSink& sink) = 0;
  // Called after the frame timer had its chance in this pass (screenshots of a demo).
  virtual void AfterPass(Display& /*draw*/) {}
  // Waits up to `ms` for something to happen. A source on virtual time counts its step here;
  // the runner has already moved the clock on.
  virtual void Wait(uint32_t ms) = 0;
  // The virtual time between two passes (a demo's step), or 0 when the clock moves by itself
  // or by a recording.
  virtual uint32_t VirtualStepMs() const { return 0; }
  // True once a demo script has nothing more to do.
  virtual bool Finished() const { return false; }
};

// Tick timing of a run, for timedemos: per frame tick, the whole work of the loop since the
// previous tick (events, key handlers, timers and the frame), as wall time and as this
// thread's CPU time; the CPU figures show the game even on a busy machine.
struct TickStats {
  std::vector<double> microseconds;
  std::vector<double> cpuMicroseconds;
  // Wall time from one frame tick to the next, in milliseconds: the pace the player sees.
  std::vector<double> intervals;
  // When the first frame was shown (the window had it), as Unix time in seconds; 0 before.
  // Against the time the program was started, this is the start-up a player waits through.
  double firstFrameShown = 0;
  std::string Report() const;
};

// The longest the loop sleeps between two passes, whatever is due (a paused race, a window
// without focus): a recording's passes are never further apart than this.
inline constexpr uint32_t kLongestPassGapMs = 250;

// How long the loop may sleep after a pass (see LoopWait).
struct LoopWaitInputs {
  // Until the frame timer is due (UINT32_MAX when it is off or the window is inactive).
  uint32_t frameDueIn = UINT32_MAX;
  // Until the next ordinary timer is due (UINT32_MAX when none is enabled).
  uint32_t timerDueIn = UINT32_MAX;
  // The game's frame ticks would change nothing until an event, a timer or this long from
  // now (UINT32_MAX: until an event or a timer); 0 when they may change something.
  uint32_t stillFor = 0;
  // Virtual time keeps its steps: a demo plays every tick whatever the game says.
  bool virtualClock = false;
};
// The milliseconds to sleep: until the next frame tick, or past the frame ticks that would
// change nothing, but never past an ordinary timer nor longer than kLongestPassGapMs.
uint32_t LoopWait(const LoopWaitInputs& in);

// The message loop: events, then due timers, then the frame tick when it is due; it sleeps
// when nothing is due.
class Application {
 public:
  Application(Clock& clock, Window& window);

  Clock& GetClock() const { return clock_; }
  Window& GetWindow() const { return window_; }
  TimerHost& Timers() { return timers_; }
  FrameTimer& GetFrameTimer() { return dxTimer_; }
  Trace& GetTrace() { return trace_; }
  // The recording being made or replayed (neither, by default).
  Tape& GetTape() { return tape_; }
  // Work off the game thread; on a virtual clock the loop holds the time until it is done.
  Workers& GetWorkers() { return workers_; }

  // A seed for a new race: from the kernel in live play, a fixed one on virtual time (a
  // handwritten demo plays the same every time). A recording writes each seed down and its
  // replay takes it from there. `given`: the seed the score server's ticket names, which a
  // ranked race must race with in live play (a demo keeps its own, to play the same).
  uint64_t RaceSeed(std::optional<uint64_t> given = std::nullopt);

  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Stop after this many frame ticks (0 = no limit).
  void SetTickLimit(uint64_t ticks) { tickLimit_ = ticks; }
  void SetMeasureTicks(bool on) { measure_ = on; }
  // Ends the game in order when SIGINT, SIGTERM or SIGHUP arrives (see QuitSignals).
  void WatchQuitSignals(bool on) { watchSignals_ = on; }
  const TickStats& Stats() const { return stats_; }
  uint64_t TickCount() const { return ticks_; }

  // Runs `job` once, in the pass that shows the first frame, right after it is shown: work
  // the first frame does not need waits for it (its time counts in that frame's tick).
  void AfterFirstFrame(std::function<void()> job) { afterFirstFrame_ = std::move(job); }

  // Asked before each sleep on a real clock: how long the game's frame ticks would change
  // nothing (LoopWaitInputs::stillFor). Without it every tick is played.
  void SetStillness(std::function<uint32_t()> stillFor) { stillFor_ = std::move(stillFor); }
  // Passes in which an ordinary timer came due: a change tells that a timer may have changed
  // anything.
  uint64_t TimerPasses() const { return timerPasses_; }

  // Runs until Terminate, the tick limit or the end of a demo. One pass of the loop.
  void RunOnce(EventSink& sink, EventSource& source, Display& draw);
  void Run(EventSink& sink, EventSource& source, Display& draw);

 private:
  Clock& clock_;
  Window& window_;
  TimerHost timers_;
  FrameTimer dxTimer_;
  Trace trace_;
  Tape tape_;
  Workers workers_;
  uint64_t passes_ = 0;
  bool terminated_ = false;
  uint64_t tickLimit_ = 0;
  uint64_t ticks_ = 0;
  bool measure_ = false;
  // Work of passes without a frame tick, counted into the next tick.
  double pendingWall_ = 0, pendingCpu_ = 0;
  double lastTickWall_ = 0;  // when the last frame tick ended, for the intervals
  bool watchSignals_ = false;
  TickStats stats_;
  std::function<void()> afterFirstFrame_;
  std::function<uint32_t()> stillFor_;
  // The last sleep went past frame ticks that would have changed nothing.
  bool sleptStill_ = false;
  uint64_t timerPasses_ = 0;
};

}  // namespace platform
