#include "platform/timers.h"

#include <algorithm>
#include <climits>

#include "platform/clock.h"

namespace platform {

Timer::Timer(TimerHost& host, uint32_t interval, bool enabled) : host_(host), interval_(interval) {
  host_.timers_.push_back(this);
  SetEnabled(enabled);
}

Timer::~Timer() {
  auto& v = host_.timers_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

namespace {
// Clock times wrap at 32 bits: compare them by their signed distance.
bool Reached(uint32_t now, uint32_t due) { return int32_t(now - due) >= 0; }
}  // namespace

void Timer::SetEnabled(bool on) {
  if (on && !enabled_) due_ = host_.Now() + interval_;
  enabled_ = on;
}

void Timer::SetInterval(uint32_t ms) {
  interval_ = ms;
  if (enabled_) due_ = host_.Now() + interval_;
}

uint32_t Timer::DueIn(uint32_t now) const { return Reached(now, due_) ? 0 : due_ - now; }

uint32_t TimerHost::Now() const { return clock_.Milliseconds(); }

void TimerHost::FireDue() {
  // A handler may enable, disable or re-time timers; each timer fires at most once per pass.
  const std::vector<Timer*> timers = timers_;
  for (Timer* t : timers) {
    if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
    if (!t->enabled_ || t->interval_ == 0 || t->DueIn(Now()) != 0) continue;
    t->due_ += t->interval_;
    if (Reached(Now(), t->due_)) t->due_ = Now() + t->interval_;
    if (t->OnTimer) t->OnTimer();
  }
}

uint32_t TimerHost::NextDue() const {
  uint32_t next = UINT32_MAX;
  for (const Timer* t : timers_)
    if (t->enabled_ && t->interval_ != 0) next = std::min(next, t->DueIn(Now()));
  return next;
}

void TimerHost::AdvanceVirtual(VirtualClock& clock, uint32_t target) {
  for (;;) {
    const uint32_t wait = NextDue();
    const uint32_t now = clock.Milliseconds();
    // Timers due exactly at the target fire in the next pass, after its events.
    if (wait == UINT32_MAX || !Reached(target - 1, now + wait)) break;
    clock.AdvanceTo(now + wait);
    FireDue();
  }
  clock.AdvanceTo(target);
}

void FrameTimer::SetEnabled(bool on) {
  if (on && !enabled_) last_ = clock_.Milliseconds();
  enabled_ = on;
}

void FrameTimer::Restart() { last_ = clock_.Milliseconds(); }

void FrameTimer::DueNow() { last_ = clock_.Milliseconds() - Interval; }

bool FrameTimer::Poll() {
  if (!enabled_) return false;
  const uint32_t now = clock_.Milliseconds();
  const uint32_t elapsed = now - last_;
  if (elapsed < Interval) return false;
  // The next tick is due one interval after this one was due, not after it came: a tick a
  // little late (the loop woke late, or the frame took long to show) does not put off every
  // tick after it. The whole intervals that passed are this tick's move count.
  last_ = now - elapsed % Interval;
  const int moveCount = std::max<int>(1, int(elapsed / Interval));
  if (OnTimer) OnTimer(moveCount);
  return true;
}

uint32_t FrameTimer::DueIn() const {
  if (!enabled_) return UINT32_MAX;
  const uint32_t elapsed = clock_.Milliseconds() - last_;
  return elapsed >= Interval ? 0 : Interval - elapsed;
}

}  // namespace platform
