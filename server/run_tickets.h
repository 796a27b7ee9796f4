#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/clock.h"

namespace krantovar::scores {

// A ranked run's ticket as the server issued it.
struct RunTicketInfo {
  std::string id;
  std::int64_t issuedMs = 0;  // the server's wall clock, milliseconds since 1970
  std::uint64_t seed = 0;
};

// Run tickets cost nothing until a race ends with one: the id carries its issue time and a
// random nonce, signed (HMAC-SHA256, as the one-time values are) with a secret of this server,
// and the seed is derived from the secret and the id. So issuing keeps nothing, a flood fills
// nothing, and an id nobody was given cannot be made up.
//
// An id is 48 lower-case hex digits (24 bytes): the issue time (ms, 8 bytes), the nonce (8
// bytes), the first 8 bytes of the HMAC over those 16.
class RunTickets {
 public:
  // An empty `secret` is replaced by 32 random bytes.
  RunTickets(const Clock& clock, std::string secret);
  RunTicketInfo Issue();
  // The ticket for an id this server (or one sharing its secret) signed, however old.
  std::optional<RunTicketInfo> Read(std::string_view id) const;

 private:
  std::string Mac(std::string_view data, std::string_view label) const;
  const Clock& clock_;
  const std::string secret_;
};

}  // namespace krantovar::scores
