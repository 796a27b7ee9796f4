#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class Clock;
class TimerHost;

// The game's frame: one race tick every 15 ms.
inline constexpr uint32_t kFrameIntervalMs = 15;
class VirtualClock;

// An ordinary timer: fires its handler every Interval ms while enabled. Enabling an enabled
// timer does not restart it; changing the interval of an enabled timer does. It keeps its
// schedule: the next firing is due one interval after the last was due, not after it fired,
// so lateness does not add up; one that fell a whole interval behind fires once and starts
// its schedule again from now, instead of firing in a burst.
class Timer {
 public:
  Timer(TimerHost& host, uint32_t interval, bool enabled = false);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  std::function<void()> OnTimer;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t ms);
  // Time left until it fires, for the loop's sleep.
  uint32_t DueIn(uint32_t now) const;

 private:
  friend class TimerHost;
  TimerHost& host_;
  uint32_t interval_;
  bool enabled_ = false;
  uint32_t due_ = 0;
};

// The frame timer: fires from the loop's idle time when at least Interval ms have passed
// since it was last due, with the number of whole intervals elapsed (at least 1). It keeps
// its pace: the part of an interval a tick came late is not added to the next one.
class FrameTimer {
 public:
  explicit FrameTimer(const Clock& clock) : clock_(clock) {}
  std::function<void(int moveCount)> OnTimer;
  uint32_t Interval = kFrameIntervalMs;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Counts the next interval from now: after a pause the game does not catch up.
  void Restart();
  // The next Poll fires, with a move count of one: a window's first frame is not kept
  // waiting for an interval.
  void DueNow();
  // Fires when due; returns true when it fired.
  bool Poll();
  uint32_t DueIn() const;

 private:
  const Clock& clock_;
  bool enabled_ = false;
  uint32_t last_ = 0;
};

// Keeps the ordinary timers and fires the due ones in the order they were made.
class TimerHost {
 public:
  explicit TimerHost(const Clock& clock) : clock_(clock) {}
  void FireDue();
  uint32_t Now() const;
  // Milliseconds until the next enabled timer is due (UINT32_MAX when none).
  uint32_t NextDue() const;
  // Virtual time: moves the clock on to `target`, stopping at each timer's due time before
  // it to fire the timer there, as a real clock would have fired it.
  void AdvanceVirtual(VirtualClock& clock, uint32_t target);

 private:
  friend class Timer;
  const Clock& clock_;
  std::vector<Timer*> timers_;
};

}  // namespace platform
