#include "server/rate_limit.h"

namespace krantovar::scores {

namespace {
constexpr std::chrono::seconds kWindow{60};
// How often addresses that have been quiet for a whole window are forgotten.
constexpr std::uint64_t kSweepEvery = 1024;
}  // namespace

RateLimiter::RateLimiter(const Clock& clock, int perMinute)
    : clock_(clock), perMinute_(perMinute > 0 ? static_cast<std::size_t>(perMinute) : 0) {}

bool RateLimiter::Allow(const std::string& address) {
  if (perMinute_ == 0) return true;
  const std::lock_guard lock(mutex_);
  const auto now = clock_.Steady();
  if (++calls_ % kSweepEvery == 0) {
    std::erase_if(recent_, [&](const auto& entry) {
      return entry.second.empty() || entry.second.back() <= now - kWindow;
    });
  }
  auto& times = recent_[address];
  while (!times.empty() && times.front() <= now - kWindow) times.pop_front();
  if (times.size() >= perMinute_) return false;
  times.push_back(now);
  return true;
}

}  // namespace krantovar::scores
