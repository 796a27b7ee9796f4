#include "platform/timers.h"

#include <algorithm>
#include <climits>

#include "platform/clock.h"

namespace platform {

TTimer::TTimer(TimerHost& host, uint32_t interval, bool enabled)
    : host_(host), interval_(interval) {
  host_.timers_.push_back(this);
  SetEnabled(enabled);
}

TTimer::~TTimer() {
  auto& v = host_.timers_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void TTimer::SetEnabled(bool on) {
  if (on && !enabled_) start_ = host_.Now();
  enabled_ = on;
}

void TTimer::SetInterval(uint32_t ms) {
  interval_ = ms;
  if (enabled_) start_ = host_.Now();
}

uint32_t TTimer::DueIn(uint32_t now) const {
  const uint32_t elapsed = now - start_;
  return elapsed >= interval_ ? 0 : interval_ - elapsed;
}

uint32_t TimerHost::Now() const { return clock_.Milliseconds(); }

void TimerHost::FireDue() {
  // A handler may enable, disable or re-time timers; each timer fires at most once per pass.
  const std::vector<TTimer*> timers = timers_;
  for (TTimer* t : timers) {
    if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
    if (!t->enabled_ || t->interval_ == 0 || t->DueIn(Now()) != 0) continue;
    t->start_ = Now();
    if (t->OnTimer) t->OnTimer();
  }
}

uint32_t TimerHost::NextDue() const {
  uint32_t next = UINT32_MAX;
  for (const TTimer* t : timers_)
    if (t->enabled_ && t->interval_ != 0) next = std::min(next, t->DueIn(Now()));
  return next;
}

void DXTimer::SetEnabled(bool on) {
  if (on && !enabled_) last_ = clock_.Milliseconds();
  enabled_ = on;
}

void DXTimer::Restart() { last_ = clock_.Milliseconds(); }

bool DXTimer::Poll() {
  if (!enabled_) return false;
  const uint32_t now = clock_.Milliseconds();
  const uint32_t elapsed = now - last_;
  if (elapsed < Interval) return false;
  last_ = now;
  const int moveCount = std::max<int>(1, int(elapsed / Interval));
  if (OnTimer) OnTimer(moveCount);
  return true;
}

uint32_t DXTimer::DueIn() const {
  if (!enabled_) return UINT32_MAX;
  const uint32_t elapsed = clock_.Milliseconds() - last_;
  return elapsed >= Interval ? 0 : Interval - elapsed;
}

}  // namespace platform
