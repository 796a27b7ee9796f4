#pragma once
// Little-endian numbers in our data files, and a cursor that reads a file's bytes front to
// back and never past their end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "platform/error.h"

namespace platform {

inline uint32_t Le32At(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline std::array<char, 2> Le16Bytes(uint16_t v) { return {char(v & 0xff), char(v >> 8)}; }

inline std::array<char, 4> Le32Bytes(uint32_t v) {
  return {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
}

// Reading past the end throws DataError(damaged): the file was cut short or a length in it is
// false.
class ByteCursor {
 public:
  ByteCursor(std::span<const uint8_t> data, std::string damaged)
      : d_(data), damaged_(std::move(damaged)) {}
  // The next n bytes, left in place.
  const uint8_t* Take(std::size_t n) {
    if (n > d_.size() - p_) Damaged();
    const uint8_t* b = d_.data() + p_;
    p_ += n;
    return b;
  }
  uint8_t U8() { return *Take(1); }
  uint16_t U16() {
    const uint8_t* b = Take(2);
    return uint16_t(b[0] | b[1] << 8);
  }
  uint32_t U32() { return Le32At(Take(4)); }
  std::string Bytes(std::size_t n) {
    return std::string(reinterpret_cast<const char*>(Take(n)), n);
  }
  // How many bytes were taken.
  std::size_t Position() const { return p_; }
  [[noreturn]] void Damaged() const { throw DataError(damaged_); }

 private:
  std::span<const uint8_t> d_;
  std::string damaged_;
  std::size_t p_ = 0;
};

}  // namespace platform
