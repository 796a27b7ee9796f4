#include "server/rate_limit.h"

#include <arpa/inet.h>

namespace krantovar::scores {

namespace {
constexpr std::chrono::seconds kWindow{60};
// How often addresses that have been quiet for a whole window are forgotten.
constexpr std::uint64_t kSweepEvery = 1024;
}  // namespace

RateLimiter::RateLimiter(const Clock& clock, int perMinute)
    : clock_(clock), perMinute_(perMinute > 0 ? static_cast<std::size_t>(perMinute) : 0) {}

std::string RateKey(const std::string& address) {
  in6_addr v6{};
  if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), &v6) != 1)
    return address;
  // One IPv6 host usually has a whole /64 to pick addresses from.
  for (int i = 8; i < 16; ++i) v6.s6_addr[i] = 0;
  char text[INET6_ADDRSTRLEN];
  return inet_ntop(AF_INET6, &v6, text, sizeof text) != nullptr ? std::string(text) + "/64"
                                                                : address;
}

bool RateLimiter::Allow(const std::string& address) {
  if (perMinute_ == 0) return true;
  const std::string key = RateKey(address);
  const std::lock_guard lock(mutex_);
  const auto now = clock_.Steady();
  auto sweep = [&] {
    std::erase_if(recent_, [&](const auto& entry) {
      return entry.second.empty() || entry.second.back() <= now - kWindow;
    });
  };
  if (++calls_ % kSweepEvery == 0) sweep();
  if (recent_.size() >= kMaxAddresses && !recent_.contains(key)) {
    sweep();
    // More addresses within a minute than it keeps counts for: a new one waits rather than
    // growing the memory.
    if (recent_.size() >= kMaxAddresses) return false;
  }
  auto& times = recent_[key];
  while (!times.empty() && times.front() <= now - kWindow) times.pop_front();
  if (times.size() >= perMinute_) return false;
  times.push_back(now);
  return true;
}

}  // namespace krantovar::scores
