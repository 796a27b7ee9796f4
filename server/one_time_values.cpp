/*
 * Issues and checks one-time values that carry their own expiry and signature, so issuing one
 * stores nothing. Issue packs an expiry and a rising serial into 8 big-endian bytes, appends the
 * first 8 bytes of an HMAC-SHA256 over them, and hex-encodes all 16. Check decodes a value,
 * refuses it once expired, signs the decoded expiry and serial again and compares the result with
 * the text. Use adds a mutex-guarded map from used value to expiry, swept at most every 10
 * seconds. Release and Remembered work on that same map.
 */
#include "server/one_time_values.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

namespace krantovar::scores {

namespace {

// Sizes of the secret, the kept part of the signature and a whole value: 8 + 8 = 16 bytes, written
// as 32 hex digits.
constexpr std::size_t kSecretBytes = 32;
constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kValueBytes = 8 + kSignatureBytes;

std::int64_t UnixSeconds(const Clock& clock) {
  return std::chrono::duration_cast<std::chrono::seconds>(clock.Wall().time_since_epoch()).count();
}

// Big-endian: 0x01020304 becomes the bytes 01 02 03 04, because i counts down from the last byte
// while the lowest byte is shifted out.
void PutBig(std::uint32_t number, unsigned char* out) {
  for (int i = 3; i >= 0; --i, number >>= 8) out[i] = static_cast<unsigned char>(number);
}

// Inverse of PutBig, so GetBig(p) returns what PutBig wrote at p.
std::uint32_t GetBig(const unsigned char* in) {
  return (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) | (std::uint32_t{in[2]} << 8) |
         std::uint32_t{in[3]};
}

std::string Hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

// Lower-case hex only, so that one value has exactly one spelling.
bool FromHex(std::string_view text, unsigned char* out, std::size_t size) {
  // 16 bytes need exactly 32 digits, so any other length is refused before a byte is written; an
  // upper-case digit maps to -1 and is refused too.
  if (text.size() != 2 * size) return false;
  auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  for (std::size_t i = 0; i < size; ++i) {
    const int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return true;
}

}  // namespace

std::string RandomBytes(std::size_t bytes) {
  std::string out(bytes, '\0');
  std::size_t got = 0;
  while (got < bytes) {
    // getrandom may give fewer bytes than asked, so the loop keeps asking for the rest. An
    // interrupted call is retried.
    const ssize_t n = ::getrandom(out.data() + got, bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("no random numbers from the kernel");
    got += static_cast<std::size_t>(n);
  }
  return out;
}

OneTimeValues::OneTimeValues(const Clock& clock, std::chrono::seconds lifetime, std::string secret)
    : clock_(clock),
      lifetime_(lifetime),
      secret_(secret.empty() ? RandomBytes(kSecretBytes) : std::move(secret)) {
  // Serial numbers start anywhere, so two processes sharing a secret rarely meet.
  const std::string start = RandomBytes(4);
  // Reads the 4 random bytes big-endian, as GetBig does with a value's serial.
  serial_ = GetBig(reinterpret_cast<const unsigned char*>(start.data()));
}

std::string OneTimeValues::Sign(std::uint32_t expiry, std::uint32_t serial) const {
  std::array<unsigned char, kValueBytes> value{};
  PutBig(expiry, value.data());
  PutBig(serial, value.data() + 4);
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int macSize = 0;
  // The MAC covers only the first 8 bytes (expiry and serial); bytes 8 to 15 are still zero then
  // and get the signature afterwards.
  if (HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()), value.data(), 8,
           mac.data(), &macSize) == nullptr ||
      macSize < kSignatureBytes)
    throw std::runtime_error("cannot sign a one-time value");
  std::copy_n(mac.begin(), kSignatureBytes, value.begin() + 8);
  return Hex(value.data(), value.size());
}

std::string OneTimeValues::Issue() {
  // Truncated to 32 bits. With the clock at 1,000,000 s and a 600 s lifetime, the expiry is
  // 1,000,600. serial_++ is atomic, so each call signs a different serial until it wraps.
  const auto expiry = static_cast<std::uint32_t>(UnixSeconds(clock_) + lifetime_.count());
  return Sign(expiry, serial_++);
}

bool OneTimeValues::Check(std::string_view value, std::int64_t& expiry) const {
  std::array<unsigned char, kValueBytes> bytes{};
  if (!FromHex(value, bytes.data(), bytes.size())) return false;
  const std::uint32_t expires = GetBig(bytes.data());
  // A value is refused from its expiry second on. One issued at t with 600 s is accepted up to
  // t+599.
  if (UnixSeconds(clock_) >= expires) return false;
  // Equal signatures in a time that does not tell how much of a forgery was right.
  const std::string expected = Sign(expires, GetBig(bytes.data() + 4));
  unsigned char diff = 0;
  // FromHex has already proved value is 32 characters. Every character is compared, with no early
  // exit. Since only one spelling is accepted, equal text means equal bytes.
  for (std::size_t i = 0; i < expected.size(); ++i) diff |= expected[i] ^ value[i];
  if (diff != 0) return false;
  expiry = expires;
  return true;
}

bool OneTimeValues::Use(std::string_view value) {
  std::int64_t expiry = 0;
  if (!Check(value, expiry)) return false;
  const std::int64_t now = UnixSeconds(clock_);
  const std::lock_guard lock(mutex_);
  // Entries whose expiry has passed would fail Check anyway, so dropping them loses nothing. Doing
  // it at most every 10 seconds keeps each call cheap.
  if (now >= nextSweep_) {
    std::erase_if(used_, [&](const auto& entry) { return entry.second <= now; });
    nextSweep_ = now + 10;
  }
  // emplace leaves the map unchanged and returns false when the value is already there, which
  // refuses the second use.
  return used_.emplace(value, expiry).second;
}

void OneTimeValues::Release(std::string_view value) {
  const std::lock_guard lock(mutex_);
  used_.erase(std::string(value));
}

std::size_t OneTimeValues::Remembered() {
  const std::lock_guard lock(mutex_);
  const std::int64_t now = UnixSeconds(clock_);
  // Sweeps every time, so the count never includes a value that has already expired.
  std::erase_if(used_, [&](const auto& entry) { return entry.second <= now; });
  return used_.size();
}

}  // namespace krantovar::scores
