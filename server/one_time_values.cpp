#include "server/one_time_values.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace krantovar::scores {

std::string RandomToken() {
  std::array<unsigned char, 16> bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("no random numbers from the kernel");
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (const unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

OneTimeValues::OneTimeValues(const Clock& clock, std::chrono::seconds lifetime,
                             std::size_t capacity, Random random)
    : clock_(clock), lifetime_(lifetime), capacity_(capacity), random_(std::move(random)) {}

void OneTimeValues::DropExpired(std::chrono::steady_clock::time_point now) {
  while (!byExpiry_.empty() && byExpiry_.front().first <= now) {
    live_.erase(byExpiry_.front().second);
    byExpiry_.pop_front();
  }
  // Redeemed values leave live_ at once but stay queued until their expiry; a queue much
  // longer than the live set is compacted so that it too stays bounded.
  if (byExpiry_.size() > 2 * capacity_) {
    std::erase_if(byExpiry_, [&](const auto& entry) { return !live_.contains(entry.second); });
  }
}

std::optional<std::string> OneTimeValues::Issue() {
  std::string value = random_();
  const std::lock_guard lock(mutex_);
  const auto now = clock_.Steady();
  DropExpired(now);
  if (live_.size() >= capacity_) return std::nullopt;
  if (!live_.insert(value).second) return std::nullopt;  // a repeated random value is refused
  byExpiry_.emplace_back(now + lifetime_, value);
  return value;
}

bool OneTimeValues::Redeem(const std::string& value) {
  const std::lock_guard lock(mutex_);
  DropExpired(clock_.Steady());
  return live_.erase(value) == 1;
}

std::size_t OneTimeValues::Outstanding() {
  const std::lock_guard lock(mutex_);
  DropExpired(clock_.Steady());
  return live_.size();
}

}  // namespace krantovar::scores
