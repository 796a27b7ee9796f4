#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class Clock;
class TimerHost;

// An ordinary timer: fires its handler every Interval ms while enabled. Enabling an enabled
// timer does not restart it; changing the interval of an enabled timer does.
class TTimer {
 public:
  TTimer(TimerHost& host, uint32_t interval, bool enabled = false);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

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
  uint32_t start_ = 0;
};

// The frame timer: fires from the loop's idle time when at least Interval ms have passed
// since its last firing, with the number of whole intervals elapsed (at least 1).
class DXTimer {
 public:
  explicit DXTimer(const Clock& clock) : clock_(clock) {}
  std::function<void(int moveCount)> OnTimer;
  uint32_t Interval = 15;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Counts the next interval from now: after a pause the game does not catch up.
  void Restart();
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

 private:
  friend class TTimer;
  const Clock& clock_;
  std::vector<TTimer*> timers_;
};

}  // namespace platform
