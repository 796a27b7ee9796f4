/*
 * Makes ticket ids that carry their own proof, so nothing has to be stored for them. Issue builds
 * a 16-byte body from the big-endian issue time and 8 random bytes, signs the body with the "run
 * id" label, and hex-encodes the body followed by 8 bytes of that signature. Read reverses this:
 * it decodes the hex, re-signs the first 16 bytes and compares the result. In both directions the
 * seed is the first 8 bytes of a second MAC over the body, made under the "seed" label.
 */
#include "server/run_tickets.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <stdexcept>

#include "persist/score_protocol.h"
#include "server/one_time_values.h"

namespace krantovar::scores {

namespace {

constexpr std::size_t kBodyBytes = 16;
constexpr std::size_t kMacBytes = 8;

std::string Hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string FromHex(std::string_view text) {
  // Only lower-case hex digits are mapped; Read calls this only after IsRunId has accepted the id.
  // An odd final digit would be ignored.
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    out += static_cast<char>(digit(text[i]) * 16 + digit(text[i + 1]));
  return out;
}

std::uint64_t GetBig(std::string_view bytes) {
  std::uint64_t n = 0;
  // Reads the first 8 bytes as a big-endian number, so `bytes` must hold at least 8. For example,
  // bytes 00..00 01 00 give 256.
  for (std::size_t i = 0; i < 8; ++i) n = (n << 8) | static_cast<unsigned char>(bytes[i]);
  return n;
}

std::string PutBig(std::uint64_t n) {
  std::string out(8, '\0');
  // Writes the lowest byte last, so the bytes come out big-endian and GetBig(PutBig(n)) returns n.
  for (int i = 7; i >= 0; --i, n >>= 8) out[static_cast<std::size_t>(i)] = static_cast<char>(n);
  return out;
}

}  // namespace

RunTickets::RunTickets(const Clock& clock, std::string secret)
    : clock_(clock), secret_(secret.empty() ? RandomBytes(32) : std::move(secret)) {}

// HMAC-SHA256 of `label` and `data`: the label keeps the id's signature and the seed apart.
std::string RunTickets::Mac(std::string_view data, std::string_view label) const {
  // The zero byte separates the label from the data, so a label and data pair cannot be shifted to
  // look like another pair.
  const std::string message = std::string(label) + '\0' + std::string(data);
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int size = 0;
  // A result shorter than 8 bytes would leave too few bytes for the id's signature and the seed,
  // so it is refused along with a failed HMAC.
  if (HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(),
           &size) == nullptr ||
      size < 8)
    throw std::runtime_error("cannot sign a run ticket");
  return std::string(reinterpret_cast<const char*>(mac.data()), size);
}

RunTicketInfo RunTickets::Issue() {
  RunTicketInfo t;
  t.issuedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Wall().time_since_epoch())
          .count();
  const std::string body = PutBig(static_cast<std::uint64_t>(t.issuedMs)) + RandomBytes(8);
  t.id = Hex(body + Mac(body, "run id").substr(0, kMacBytes));
  t.seed = GetBig(Mac(body, "seed"));
  return t;
}

std::optional<RunTicketInfo> RunTickets::Read(std::string_view id) const {
  if (!score_protocol::IsRunId(id)) return std::nullopt;
  static_assert(score_protocol::kRunIdLength == 2 * (kBodyBytes + kMacBytes));
  const std::string bytes = FromHex(id);
  const std::string body = bytes.substr(0, kBodyBytes);
  const std::string expected = Mac(body, "run id").substr(0, kMacBytes);
  // Compared in a time that does not tell how much of a forgery was right.
  unsigned char diff = 0;
  // Every byte is ORed into `diff` before the decision, so the time taken does not depend on where
  // the first mismatch is.
  for (std::size_t i = 0; i < kMacBytes; ++i)
    diff |= static_cast<unsigned char>(expected[i] ^ bytes[kBodyBytes + i]);
  if (diff != 0) return std::nullopt;
  RunTicketInfo t;
  t.id = std::string(id);
  // The issue time is recovered from the body itself; Read never checks its age.
  t.issuedMs = static_cast<std::int64_t>(GetBig(body));
  t.seed = GetBig(Mac(body, "seed"));
  return t;
}

}  // namespace krantovar::scores
