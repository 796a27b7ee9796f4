#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/clock.h"

namespace krantovar::scores {

// The addresses counted at most at once (each costs a few hundred bytes).
inline constexpr std::size_t kMaxAddresses = 65'536;

// What the limit counts by: the address itself, or for IPv6 its /64 network.
std::string RateKey(const std::string& address);

// At most `perMinute` requests from one address in any 60 seconds (0: no limit). Safe to use
// from several threads.
class RateLimiter {
 public:
  RateLimiter(const Clock& clock, int perMinute);
  // Counts the request and tells whether it is within the limit; a refused request is not
  // counted, so a client that waits gets through again.
  bool Allow(const std::string& address);

 private:
  const Clock& clock_;
  const std::size_t perMinute_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<std::chrono::steady_clock::time_point>> recent_;
  std::uint64_t calls_ = 0;
};

}  // namespace krantovar::scores
