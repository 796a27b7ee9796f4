/*
 * Converts between a list of named wave files and the collection's bytes. Encoding refuses any
 * length too large for its field. Parsing reads through a ByteCursor that carries the file's
 * damage message, and the wave bytes of its records point into the input.
 */
#include "platform/wave_format.h"

#include <limits>
#include <stdexcept>

#include "platform/byte_order.h"
#include "platform/error.h"

namespace platform {

namespace {

constexpr char kMagic[4] = {'D', 'X', 'W', '1'};

template <std::size_t N>
void Append(std::vector<uint8_t>& out, const std::array<char, N>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Narrows a size to its u32 field, throwing with `what` named instead of letting it wrap.
uint32_t Size32(std::size_t size, const std::string& what) {
  if (size > std::numeric_limits<uint32_t>::max())
    throw std::invalid_argument(what + " is too large");
  return uint32_t(size);
}

}  // namespace

std::vector<uint8_t> EncodeWaveCollection(const std::vector<WaveRecord>& waves) {
  std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
  Append(out, Le32Bytes(Size32(waves.size(), "the wave count")));
  for (const WaveRecord& wave : waves) {
    // Names are stored with a u16 length, so longer ones cannot fit; empty ones are refused too.
    if (wave.name.empty() || wave.name.size() > 0xffff)
      throw std::invalid_argument("wave name '" + wave.name + "' cannot be stored");
    Append(out, Le16Bytes(uint16_t(wave.name.size())));
    out.insert(out.end(), wave.name.begin(), wave.name.end());
    Append(out, Le32Bytes(Size32(wave.wav.size(), "the wave '" + wave.name + "'")));
    out.insert(out.end(), wave.wav.begin(), wave.wav.end());
  }
  return out;
}

std::vector<WaveRecord> ParseWaveCollection(std::span<const uint8_t> data,
                                            const std::string& file) {
  ByteCursor c(data, "The sound collection \"" + file + "\" is damaged");
  // Any other first four bytes mark a damaged collection.
  if (c.Bytes(sizeof kMagic) != std::string(kMagic, sizeof kMagic)) c.Damaged();
  const uint32_t count = c.U32();
  std::vector<WaveRecord> waves;
  for (uint32_t i = 0; i < count; ++i) {
    WaveRecord w;
    w.name = c.Bytes(c.U16());
    const uint32_t size = c.U32();
    w.wav = {c.Take(size), size};
    waves.push_back(std::move(w));
  }
  return waves;
}

}  // namespace platform
