#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/clock.h"

namespace krantovar::scores {

// `bytes` bytes from the kernel's random source. Throws when the kernel gives none (the server
// then refuses to start rather than sign with a guessable secret).
std::string RandomBytes(std::size_t bytes);

// Where the used values are remembered: in this process's memory (one process), or in a
// database that several processes share, so that a value issued by one is taken at another
// once only. Safe to use from several threads.
class UsedValues {
 public:
  virtual ~UsedValues() = default;
  // True when `value` was not remembered yet; it is then remembered until `expiry` (seconds
  // since 1970). `now` lets the memory drop what has expired.
  virtual bool Remember(const std::string& value, std::int64_t expiry, std::int64_t now) = 0;
  virtual void Forget(const std::string& value) = 0;
  // Values still remembered at `now`.
  virtual std::size_t Count(std::int64_t now) = 0;
};

// Used values in this process's memory, each until its expiry.
class MemoryUsedValues final : public UsedValues {
 public:
  bool Remember(const std::string& value, std::int64_t expiry, std::int64_t now) override;
  void Forget(const std::string& value) override;
  std::size_t Count(std::int64_t now) override;

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::int64_t> used_;  // value -> its expiry
  std::int64_t nextSweep_ = 0;
};

// The values the version answer hands out and a submission must bring back: each is accepted
// once, and only within its lifetime. A value carries its own expiry and a signature made with
// a secret only this process knows, so handing one out costs no memory at all: a flood of
// version requests cannot fill anything. Only values that were used are remembered, until they
// expire, in `used` when given (shared with other processes, which then also share the
// secret), else in this process's memory. Safe to use from several threads.
//
// A value is 32 lower-case hex digits (16 bytes): the expiry (seconds since 1970, 4 bytes), a
// serial number (4 bytes) and the first 8 bytes of HMAC-SHA256 over those 8 under the secret.
class OneTimeValues {
 public:
  // An empty `secret` is replaced by 32 random bytes.
  OneTimeValues(const Clock& clock, std::chrono::seconds lifetime, std::string secret = "",
                UsedValues* used = nullptr);

  std::string Issue();
  // True for a value this process signed that has not expired and was not used before; the
  // value is then used up. Release gives it back (its submission could not be stored).
  bool Use(std::string_view value);
  void Release(std::string_view value);
  // Used values still remembered (each until its expiry).
  std::size_t Remembered();

 private:
  std::string Sign(std::uint32_t expiry, std::uint32_t serial) const;

  const Clock& clock_;
  const std::chrono::seconds lifetime_;
  const std::string secret_;
  std::atomic<std::uint32_t> serial_;
  MemoryUsedValues memory_;
  UsedValues& used_;
};

}  // namespace krantovar::scores
