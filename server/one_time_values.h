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

// The values the version answer hands out and a submission must bring back: each is accepted
// once, and only within its lifetime. A value carries its own expiry and a signature made with
// a secret only this process knows, so handing one out costs no memory at all: a flood of
// version requests cannot fill anything. Only values that were used are remembered, until they
// expire (or, with a database that several processes share, in that database: see Check).
// Safe to use from several threads.
//
// A value is 32 lower-case hex digits (16 bytes): the expiry (seconds since 1970, 4 bytes), a
// serial number (4 bytes) and the first 8 bytes of HMAC-SHA256 over those 8 under the secret.
class OneTimeValues {
 public:
  // An empty `secret` is replaced by 32 random bytes.
  OneTimeValues(const Clock& clock, std::chrono::seconds lifetime, std::string secret = "");

  std::string Issue();
  // True for a value this process (or one sharing its secret) signed that has not expired;
  // `expiry` is then set to its expiry (seconds since 1970). Nothing is remembered: for a
  // store that remembers used values itself, in the same commit as the submission.
  bool Check(std::string_view value, std::int64_t& expiry) const;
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
  std::mutex mutex_;
  std::unordered_map<std::string, std::int64_t> used_;  // value -> its expiry
  std::int64_t nextSweep_ = 0;
};

}  // namespace krantovar::scores
