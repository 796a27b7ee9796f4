#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "server/clock.h"

namespace krantovar::scores {

// 128 bits from the kernel's random source, as 32 lower-case hex digits. Throws when the
// kernel gives none (the server then refuses to hand out a value rather than a guessable one).
std::string RandomToken();

// The values the version answer hands out and a submission must bring back: each is accepted
// once, and only within its lifetime. Safe to use from several threads.
class OneTimeValues {
 public:
  using Random = std::function<std::string()>;
  OneTimeValues(const Clock& clock, std::chrono::seconds lifetime, std::size_t capacity,
                Random random = RandomToken);

  // A fresh value, or none when `capacity` live values are already out (a flood of version
  // requests must not grow the memory without bound).
  std::optional<std::string> Issue();
  // True for a value that was issued, has not expired and was not redeemed before; the value
  // is used up either way.
  bool Redeem(const std::string& value);
  std::size_t Outstanding();

 private:
  void DropExpired(std::chrono::steady_clock::time_point now);

  const Clock& clock_;
  const std::chrono::seconds lifetime_;
  const std::size_t capacity_;
  Random random_;
  std::mutex mutex_;
  // Every value lives equally long, so the order of issue is the order of expiry.
  std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>> byExpiry_;
  std::unordered_set<std::string> live_;
};

}  // namespace krantovar::scores
